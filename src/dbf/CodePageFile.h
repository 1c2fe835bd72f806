// The code-page file (.cpg) beside a table, which names the page of the table's text.
#pragma once

#include <optional>
#include <string>

#include "dbf/CodePageMark.h"

// The code-page file beside the table (the table's name with the extension .cpg in any letter
// case) and its text, when it can be read and holds a short text.
struct CodePageText {
    std::string path;
    std::string text;  // its content as read
};
std::optional<CodePageText> codePageFileBeside(const std::string& tablePath);

// The page the file names (CodePageMark.h); None without a file.
NamedPage pageOfCodePageFile(const std::optional<CodePageText>& file);

// The code-page file and its text as the recoding leaves it.
struct CodePageFile : CodePageText {
    std::string after;  // naming the target page, in the same form and letter case
};

// The code-page file to rewrite with the recoding: the one beside the table when its text names
// the source page of the recoding ("866", "CP866", "OEM 866" or "1251", "CP1251", "ANSI 1251",
// "WINDOWS-1251", in any letter case, trailing blanks and a line end allowed).
std::optional<CodePageFile> codePageFileToRewrite(const CodePageText& file, bool dosToWindows);
