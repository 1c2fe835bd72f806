// Text-file output on Win32. The lines are kept until the file is closed, then written in
// Windows-1251; when a line holds a character that 1251 lacks, the whole file is written as UTF-8
// with a byte-order mark instead, so that no name in it is garbled.
#include <vector>

#include "platform/ReplacingTextFile.h"
#include "platform/win32/TextFiles.h"
#include "platform/win32/Wide.h"

namespace platform::win32 {

const std::string UTF8_MARK = "\xEF\xBB\xBF";

std::optional<std::string> windows1251Of(std::string_view utf8Text)
{
    const std::optional<std::wstring> text = wide(utf8Text);
    if (!text)
        return std::nullopt;
    if (text->empty())
        return std::string();
    const int length = static_cast<int>(text->size());
    BOOL lacking = FALSE;
    const int bytes =
        ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text->data(), length, nullptr, 0, nullptr, &lacking);
    if (bytes <= 0 || lacking)
        return std::nullopt;
    std::string encoded(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text->data(), length, encoded.data(), bytes, nullptr, &lacking);
    return lacking ? std::nullopt : std::optional<std::string>(encoded);
}

std::optional<std::vector<std::string>> windows1251Lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> encoded;
    for (const std::string& line : lines) {
        std::optional<std::string> bytes = windows1251Of(line);
        if (!bytes)
            return std::nullopt;
        encoded.push_back(std::move(*bytes));
    }
    return encoded;
}

}  // namespace platform::win32

namespace platform {
namespace {

// The lines are kept until the end, then go in their bytes through the portable output that
// writes a new file and renames it into place.
class Win32TextFiles final : public TextFileOutput {
public:
    bool create(const std::string& path) override
    {
        lines_.clear();
        return file().create(path);
    }

    bool writeLine(std::string_view line) override
    {
        lines_.emplace_back(line);
        return true;
    }

    bool close() override
    {
        const std::optional<std::vector<std::string>> encoded = win32::windows1251Lines(lines_);
        bool written = true;
        if (encoded) {
            for (const std::string& line : *encoded)
                written = file().writeLine(line) && written;
        } else {
            for (std::size_t i = 0; i < lines_.size(); ++i)
                written = file().writeLine(i == 0 ? win32::UTF8_MARK + lines_[i] : lines_[i]) && written;
        }
        lines_.clear();
        return file().close() && written;
    }

    std::string lastError() const override { return file().lastError(); }

private:
    static TextFileOutput& file() { return replacingTextFiles(); }

    std::vector<std::string> lines_;
};

}  // namespace

TextFileOutput& textFiles()
{
    static Win32TextFiles files;
    return files;
}

}  // namespace platform
