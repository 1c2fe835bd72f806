// Why a call of the system failed, in Russian words whatever the locale or the system's language:
// the causes people meet told in words of their own, any other as "ошибка системы N" with the
// system's words after it. Pure functions over both systems' codes (errno and the Win32 error
// codes), used by posix/ and win32/ and tested for both on either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Cause {
    NoRights,
    ReadOnlyFile,  // on POSIX no write bit at all; on Windows the read-only attribute
    ReadOnlyFileSystem,
    WriteProtected,  // the medium itself
    NotFound,        // a file or a folder on the way to it
    FileNotFound,
    PathNotFound,
    DriveNotFound,
    NetworkPathNotFound,
    BadName,
    InUse,
    DiskFull,
    QuotaExceeded,
    DiskFailure,
    NameTooLong,
    NotAFolder,
    NotAFolderOnTheWay,  // a name the path goes through
    IsAFolder,
    NotRegularFile,  // a device, FIFO or socket
    NameTaken,
    FileTooLarge,
    NotOpen,
    Replaced,  // the name went to another file between the look and the open
};

// The cause's words: lower case, no closing full stop, to stand alone or after a colon.
std::string_view wordsOf(Cause cause);

// The cause an errno value (of the system compiled for) or a Win32 error code stands for;
// nothing for the codes without words of their own.
std::optional<Cause> causeOfErrno(int error);
std::optional<Cause> causeOfWindowsError(std::uint32_t error);

// The reason for the code: its cause's words, or "ошибка системы N" and, when there are any,
// ": " and the system's own words for it.
std::string reasonOfErrno(int error, std::string_view systemWords);
std::string reasonOfWindowsError(std::uint32_t error, std::string_view systemWords);

// The reason says no more than that the file or a folder on its way is not there.
bool saysOnlyNotFound(std::string_view reason);

// The Win32 error codes that have words of their own (winerror.h's values; the Win32 layer checks
// them against its headers).
namespace windows_error {
inline constexpr std::uint32_t FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ACCESS_DENIED = 5;
inline constexpr std::uint32_t INVALID_DRIVE = 15;
inline constexpr std::uint32_t WRITE_PROTECT = 19;
inline constexpr std::uint32_t CRC = 23;
inline constexpr std::uint32_t SEEK = 25;
inline constexpr std::uint32_t SECTOR_NOT_FOUND = 27;
inline constexpr std::uint32_t WRITE_FAULT = 29;
inline constexpr std::uint32_t READ_FAULT = 30;
inline constexpr std::uint32_t SHARING_VIOLATION = 32;
inline constexpr std::uint32_t LOCK_VIOLATION = 33;
inline constexpr std::uint32_t HANDLE_DISK_FULL = 39;
inline constexpr std::uint32_t BAD_NETPATH = 53;
inline constexpr std::uint32_t BAD_NET_NAME = 67;
inline constexpr std::uint32_t FILE_EXISTS = 80;
inline constexpr std::uint32_t DISK_FULL = 112;
inline constexpr std::uint32_t INVALID_NAME = 123;
inline constexpr std::uint32_t ALREADY_EXISTS = 183;
inline constexpr std::uint32_t FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t FILE_TOO_LARGE = 223;
inline constexpr std::uint32_t DIRECTORY = 267;
inline constexpr std::uint32_t IO_DEVICE = 1117;
inline constexpr std::uint32_t USER_MAPPED_FILE = 1224;
inline constexpr std::uint32_t DISK_QUOTA_EXCEEDED = 1295;
inline constexpr std::uint32_t PRIVILEGE_NOT_HELD = 1314;
inline constexpr std::uint32_t FILE_READ_ONLY = 6009;
}  // namespace windows_error

}  // namespace platform
