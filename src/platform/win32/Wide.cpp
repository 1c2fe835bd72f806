/*
 * Converts text between UTF-8 and the system's UTF-16 and asks the system about errors and open
 * files. Questions by path open a handle first and then take the same route as those about a
 * handle already open. Failed conversions and lookups come back as an empty optional, whereas an
 * error code without a system message still yields its number.
 */
#include "platform/win32/Wide.h"

#include "platform/Utf16.h"

namespace platform::win32 {

std::optional<std::wstring> wide(std::string_view utf8Text)
{
    bool valid = false;
    const std::u16string units = utf16Of(utf8Text, valid);
    // The system reads names up to the first NUL, so one inside would silently name another file.
    if (!valid || units.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return std::wstring(units.begin(), units.end());
}

std::string utf8(std::wstring_view wideText) { return utf8Of(std::u16string(wideText.begin(), wideText.end())); }

std::string reasonOf(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates this buffer and LocalFree must release it. On failure text stays null
    // and length 0, so the fallback below answers.
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owner(text, &::LocalFree);
    std::wstring_view words(text, length);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.remove_suffix(1);
    if (words.empty())
        return "Windows error " + std::to_string(error);
    return utf8(words);
}

UniqueHandle openToAsk(const std::wstring& path)
{
    // Folders can be opened only with FILE_FLAG_BACKUP_SEMANTICS, and full sharing lets others
    // keep reading, writing or deleting meanwhile.
    return owned(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileFacts factsFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    FileFacts facts;
    facts.volume = information.dwVolumeSerialNumber;
    // Widened before the shift, as a DWORD has only 32 bits: high 1 and low 2 give 0x100000002.
    facts.index = static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    facts.attributes = information.dwFileAttributes;
    return facts;
}

std::optional<FileFacts> factsOf(const std::wstring& path)
{
    const UniqueHandle handle = openToAsk(path);
    if (!handle)
        return std::nullopt;
    return factsOfOpen(handle.get());
}

std::optional<FileFacts> factsOfOpen(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return factsFrom(information);
}

std::optional<std::string> finalPathOf(HANDLE handle)
{
    const std::optional<std::wstring> named = grownText([&](wchar_t* buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    if (!named)
        return std::nullopt;
    // The longer UNC prefix is tested first because it also starts with the shorter one, which
    // would leave "UNC\server\share".
    const std::wstring& final = *named;
    // "\\?\C:\x" is "C:\x", and "\\?\UNC\server\share" is "\\server\share".
    if (final.starts_with(L"\\\\?\\UNC\\"))
        return "\\\\" + utf8(std::wstring_view(final).substr(8));
    if (final.starts_with(L"\\\\?\\"))
        return utf8(std::wstring_view(final).substr(4));
    return utf8(final);
}

}  // namespace platform::win32
