/*
 * Turns text between UTF-8 and the system's UTF-16, error codes into reasons, and open files into
 * their identity and final path. A name passes through wide() on its way to the system, and what
 * the system answers comes back through utf8(). Questions about a file go through a handle:
 * factsOf opens one with openToAsk and hands it to factsOfOpen, while finalPathOf and factsOfOpen
 * take a handle that stays the caller's. Failures come back as an empty optional or an empty
 * handle.
 */
#include "platform/win32/Wide.h"

#include "platform/SystemReasons.h"
#include "platform/Utf16.h"

namespace platform::win32 {
namespace {

// The portable table's codes are the system's (MinGW's headers lack ERROR_DISK_QUOTA_EXCEEDED).
constexpr DWORD codeOf(WindowsError error) { return static_cast<DWORD>(error); }
// reasonOf hands the system's raw number to the portable table, so a code that differed there
// would be given another error's reason; here it stops the build instead.
static_assert(codeOf(WindowsError::FileNotFound) == ERROR_FILE_NOT_FOUND);
static_assert(codeOf(WindowsError::PathNotFound) == ERROR_PATH_NOT_FOUND);
static_assert(codeOf(WindowsError::AccessDenied) == ERROR_ACCESS_DENIED);
static_assert(codeOf(WindowsError::InvalidDrive) == ERROR_INVALID_DRIVE);
static_assert(codeOf(WindowsError::WriteProtect) == ERROR_WRITE_PROTECT);
static_assert(codeOf(WindowsError::Crc) == ERROR_CRC);
static_assert(codeOf(WindowsError::Seek) == ERROR_SEEK);
static_assert(codeOf(WindowsError::SectorNotFound) == ERROR_SECTOR_NOT_FOUND);
static_assert(codeOf(WindowsError::WriteFault) == ERROR_WRITE_FAULT);
static_assert(codeOf(WindowsError::ReadFault) == ERROR_READ_FAULT);
static_assert(codeOf(WindowsError::SharingViolation) == ERROR_SHARING_VIOLATION);
static_assert(codeOf(WindowsError::LockViolation) == ERROR_LOCK_VIOLATION);
static_assert(codeOf(WindowsError::HandleDiskFull) == ERROR_HANDLE_DISK_FULL);
static_assert(codeOf(WindowsError::BadNetPath) == ERROR_BAD_NETPATH);
static_assert(codeOf(WindowsError::BadNetName) == ERROR_BAD_NET_NAME);
static_assert(codeOf(WindowsError::FileExists) == ERROR_FILE_EXISTS);
static_assert(codeOf(WindowsError::DiskFull) == ERROR_DISK_FULL);
static_assert(codeOf(WindowsError::InvalidName) == ERROR_INVALID_NAME);
static_assert(codeOf(WindowsError::AlreadyExists) == ERROR_ALREADY_EXISTS);
static_assert(codeOf(WindowsError::FileNameExcedRange) == ERROR_FILENAME_EXCED_RANGE);
static_assert(codeOf(WindowsError::FileTooLarge) == ERROR_FILE_TOO_LARGE);
static_assert(codeOf(WindowsError::Directory) == ERROR_DIRECTORY);
static_assert(codeOf(WindowsError::IoDevice) == ERROR_IO_DEVICE);
static_assert(codeOf(WindowsError::UserMappedFile) == ERROR_USER_MAPPED_FILE);
static_assert(codeOf(WindowsError::PrivilegeNotHeld) == ERROR_PRIVILEGE_NOT_HELD);
static_assert(codeOf(WindowsError::FileReadOnly) == ERROR_FILE_READ_ONLY);

// FormatMessage's words, in the system's language, without the closing line break.
std::string systemWords(DWORD error)
{
    // With ALLOCATE_BUFFER the system allocates the text and stores its address here, hence the
    // cast of a pointer's address. IGNORE_INSERTS leaves marks such as %1 in place, since no
    // arguments are given for them. On failure the pointer stays null and the length 0, which
    // makes the result empty.
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owner(text, &::LocalFree);
    std::wstring_view words(text, length);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.remove_suffix(1);
    return utf8(words);
}

}  // namespace

// A NUL is refused because the system reads names up to the first one: "a", NUL, "b" would name
// the file "a". wchar_t has 16 bits on Windows, so the units are copied one for one, surrogate
// pairs included.
std::optional<std::wstring> wide(std::string_view utf8Text)
{
    bool valid = false;
    const std::u16string units = utf16Of(utf8Text, valid);
    if (!valid || units.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return std::wstring(units.begin(), units.end());
}

std::string utf8(std::wstring_view wideText) { return utf8Of(std::u16string(wideText.begin(), wideText.end())); }

// FormatMessage is asked only about codes the portable table has no cause for.
std::string reasonOf(DWORD error)
{
    if (const std::optional<Cause> cause = causeOfWindowsError(error))
        return std::string(wordsOf(*cause));
    return reasonOfWindowsError(error, systemWords(error));
}

UniqueHandle openToAsk(const std::wstring& path)
{
    // Sharing everything keeps this handle from blocking others' reads, writes or deletes.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it only files
    // could be asked.
    return owned(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileFacts factsFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    FileFacts facts;
    facts.volume = information.dwVolumeSerialNumber;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined; high 1 and low 2
    // give 0x100000002.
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
    // The UNC prefix is tested first because it also begins with the shorter one: cutting only 4
    // characters from "\\?\UNC\server\share" would leave the relative "UNC\server\share".
    const std::wstring& final = *named;
    // "\\?\C:\x" is "C:\x", and "\\?\UNC\server\share" is "\\server\share".
    if (final.starts_with(L"\\\\?\\UNC\\"))
        return "\\\\" + utf8(std::wstring_view(final).substr(8));
    if (final.starts_with(L"\\\\?\\"))
        return utf8(std::wstring_view(final).substr(4));
    return utf8(final);
}

}  // namespace platform::win32
