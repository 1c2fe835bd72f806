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

// The Win32 error codes that have words of their own, by their names in winerror.h without
// "ERROR_" (the Win32 layer checks them against its headers).
enum class WindowsError : std::uint32_t {
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    InvalidDrive = 15,
    WriteProtect = 19,
    Crc = 23,
    Seek = 25,
    SectorNotFound = 27,
    WriteFault = 29,
    ReadFault = 30,
    SharingViolation = 32,
    LockViolation = 33,
    HandleDiskFull = 39,
    BadNetPath = 53,
    BadNetName = 67,
    FileExists = 80,
    DiskFull = 112,
    InvalidName = 123,
    AlreadyExists = 183,
    FileNameExcedRange = 206,
    FileTooLarge = 223,
    Directory = 267,
    IoDevice = 1117,
    UserMappedFile = 1224,
    DiskQuotaExceeded = 1295,
    PrivilegeNotHeld = 1314,
    FileReadOnly = 6009,
};

}  // namespace platform
