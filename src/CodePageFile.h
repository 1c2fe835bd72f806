// The code-page file (.cpg) beside a table, which names the page of the table's text.
#pragma once

#include <optional>
#include <string>

struct CodePageFile {
    std::string path;
    std::string text;   // its content as read
    std::string after;  // the same naming the target page, in the same form and letter case
};

// The code-page file beside the table (the table's name with the extension .cpg in any letter
// case) and its text, when it can be read and holds a short text.
struct CodePageText {
    std::string path;
    std::string text;
};
std::optional<CodePageText> codePageFileBeside(const std::string& tablePath);

// The .cpg file (the table's name with the extension .cpg in any letter case) when its text names
// the source page of the recoding ("866", "CP866", "OEM 866" or "1251", "CP1251", "ANSI 1251",
// "WINDOWS-1251", in any letter case, trailing blanks and a line end allowed).
std::optional<CodePageFile> codePageFileToRewrite(const std::string& tablePath, bool dosToWindows);
