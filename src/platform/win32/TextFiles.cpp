// Text-file output on Win32. The lines are kept until the file is closed, then written in
// Windows-1251; when a line holds a character that 1251 lacks, the whole file is written as UTF-8
// with a byte-order mark instead, so that no name in it is garbled.
#include <vector>

#include "platform/SystemServices.h"
#include "platform/win32/TextFiles.h"
#include "platform/win32/Wide.h"

namespace platform::win32 {

std::optional<std::string> windows1251Of(std::string_view utf8Text)
{
    const std::optional<std::wstring> text = wide(utf8Text);
    if (!text)
        return std::nullopt;
    if (text->empty())
        return std::string();
    const int length = static_cast<int>(text->size());
    BOOL lacking = FALSE;
    const int bytes = ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text->data(), length, nullptr, 0, nullptr,
                                            &lacking);
    if (bytes <= 0 || lacking)
        return std::nullopt;
    std::string encoded(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text->data(), length, encoded.data(), bytes, nullptr, &lacking);
    return lacking ? std::nullopt : std::optional<std::string>(encoded);
}

std::string logBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        const std::optional<std::string> encoded = windows1251Of(line);
        if (!encoded) {
            bytes = "\xEF\xBB\xBF";
            for (const std::string& utf8Line : lines)
                bytes += utf8Line + "\r\n";
            return bytes;
        }
        bytes += *encoded + "\r\n";
    }
    return bytes;
}

}  // namespace platform::win32

namespace platform::native {
namespace {

class Win32TextFiles final : public TextFileOutput {
public:
    bool create(const std::string& path) override
    {
        file_.reset();
        lines_.clear();
        error_.clear();
        const std::optional<std::wstring> name = win32::wide(path);
        if (!name)
            return fail(ERROR_INVALID_NAME);
        file_ = win32::owned(::CreateFileW(name->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        return file_ != nullptr || fail();
    }

    bool writeLine(std::string_view line) override
    {
        if (!file_)
            return fail(ERROR_INVALID_HANDLE);
        lines_.emplace_back(line);
        return true;
    }

    bool close() override
    {
        if (!file_)
            return fail(ERROR_INVALID_HANDLE);
        const std::string bytes = win32::logBytes(lines_);
        lines_.clear();
        bool written = true;
        std::size_t done = 0;
        while (written && done < bytes.size()) {
            DWORD wrote = 0;
            written = ::WriteFile(file_.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote,
                                  nullptr)
                      && wrote > 0;
            if (!written)
                fail();
            done += wrote;
        }
        const bool closed = ::CloseHandle(file_.release());
        if (!closed)
            fail();
        return written && closed;
    }

    std::string lastError() const override { return error_; }

private:
    // Keeps the reason of the first failure: a close after a failed write does not hide it.
    bool fail(DWORD error = ::GetLastError())
    {
        if (error_.empty())
            error_ = win32::reasonOf(error);
        return false;
    }

    win32::UniqueHandle file_;
    std::vector<std::string> lines_;
    std::string error_;
};

}  // namespace

TextFileOutput& textFiles()
{
    static Win32TextFiles files;
    return files;
}

}  // namespace platform::native
