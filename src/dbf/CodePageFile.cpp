#include "dbf/CodePageFile.h"

#include <array>
#include <utility>

#include "dbf/FilesBeside.h"
#include "text/Text.h"
#include "platform/Files.h"

namespace {

// Each form of the names, DOS first, Windows second.
constexpr std::array<std::pair<const char*, const char*>, 4> FORMS = {{
    {"866", "1251"},
    {"CP866", "CP1251"},
    {"OEM 866", "ANSI 1251"},
    {"CP866", "WINDOWS-1251"},  // no DOS name of this form: CP866 stands for it
}};

// A .cpg file holds one short line.
constexpr std::size_t MOST_CODE_PAGE_BYTES = 256;

// The text naming the target page in the same form and letter case, its line end kept; nothing
// when the text names no source page.
std::optional<std::string> codePageTextAfter(const std::string& text, bool dosToWindows)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == '\t'))
        --end;
    const std::string name = text.substr(0, end);
    const std::string upperName = asciiUpper(name);
    for (const auto& [dos, windows] : FORMS) {
        const std::string source = dosToWindows ? dos : windows;
        if (upperName != source)
            continue;
        std::string target = dosToWindows ? windows : dos;
        if (name == asciiLower(name) && name != upperName)
            target = asciiLower(target);
        return target + text.substr(end);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CodePageText> codePageFileBeside(const std::string& tablePath)
{
    const std::optional<std::string> path = findBeside(tablePath, {".cpg"});
    if (!path)
        return std::nullopt;
    platform::OpenedFile opened = platform::openForReading(*path);
    if (!opened.file)
        return std::nullopt;
    std::string text(MOST_CODE_PAGE_BYTES + 1, '\0');
    const std::optional<std::size_t> got = opened.file->readAt(0, text.data(), text.size());
    if (!got || *got > MOST_CODE_PAGE_BYTES)
        return std::nullopt;
    text.resize(*got);
    return CodePageText{*path, text};
}

NamedPage pageOfCodePageFile(const std::optional<CodePageText>& file)
{
    return file ? pageOfCodePageText(file->text) : NamedPage::None;
}

std::optional<CodePageFile> codePageFileToRewrite(const CodePageText& file, bool dosToWindows)
{
    std::optional<std::string> after = codePageTextAfter(file.text, dosToWindows);
    if (!after)
        return std::nullopt;
    return CodePageFile{file, std::move(*after)};
}
