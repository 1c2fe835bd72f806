// The Win32 boundary: UTF-8 from the routines to wide text for the system and back, the system's
// reason for an error, and handles closed by their owners.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// Nothing when the text is no valid UTF-8 (it then names no file), or holds a NUL.
std::optional<std::wstring> wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// The reason for an error code, as platform/SystemReasons.h words it (after "ошибка системы N",
// FormatMessage's words in the system's language).
std::string reasonOf(DWORD error);

// The text a system call writes into the buffer it is given, call(buffer, size): the call
// returns the length it wrote, the size it needs when the buffer is too small, or 0 when it
// fails (then nothing). The buffer grows until the text fits.
template <typename Call>
std::optional<std::wstring> grownText(Call call)
{
    std::wstring text(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            return std::nullopt;
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);
    }
}

// GetFullPathNameW's path: nothing when it fails.
inline std::optional<std::wstring> fullPathOf(const std::wstring& path)
{
    return grownText(
        [&](wchar_t* buffer, DWORD size) { return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr); });
}

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

inline UniqueHandle owned(HANDLE handle) { return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

struct FindCloser {
    void operator()(HANDLE handle) const
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::FindClose(handle);
    }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

// What every name of one file or folder shares on Windows (its volume's serial number and its
// file index), and its attributes; looked up through links, without access rights, so that any
// file or folder can be asked.
struct FileFacts {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    DWORD attributes = 0;
};
// A reparse point of this tag is a symbolic link or a junction; others (a cloud file, a
// deduplicated one) are the files they stand for.
inline bool isLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

// The file or folder of the name (through links), opened to be asked about, not read: any can be.
UniqueHandle openToAsk(const std::wstring& path);

FileFacts factsFrom(const BY_HANDLE_FILE_INFORMATION& information);
std::optional<FileFacts> factsOf(const std::wstring& path);
// The same of an open file or folder.
std::optional<FileFacts> factsOfOpen(HANDLE handle);

// The final path of the open file or folder, in the routines' spelling ("C:\x", "\\server\share").
std::optional<std::string> finalPathOf(HANDLE handle);

}  // namespace platform::win32
