/*
 * Turns system error numbers into short Russian reasons. A number from errno or Windows is looked
 * up in its table, which gives a Cause shared by both systems, and wordsOf() turns that into text.
 * A number without a row falls back to a general phrase with the number and the system's own
 * words. A new cause therefore needs both a table row and a case in wordsOf().
 */
#include "platform/SystemReasons.h"

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Searches from the top and returns the first match, so the rows need no order. Code is deduced
// from the table and from the argument, and the two must agree exactly.
template <typename Code, std::size_t N>
std::optional<Cause> causeIn(const std::pair<Code, Cause> (&table)[N], Code code)
{
    for (const auto& [listed, cause] : table) {
        if (listed == code)
            return cause;
    }
    return std::nullopt;
}

// Several numbers may share a cause, as EACCES and EPERM do. ETXTBSY and EDQUOT are not defined on
// every system, so their rows are compiled only where they exist.
const std::pair<int, Cause> ERRNO_CAUSES[] = {
    {EACCES, Cause::NoRights},
    {EPERM, Cause::NoRights},
    {EROFS, Cause::ReadOnlyFileSystem},
    {ENOENT, Cause::NotFound},
    {EBUSY, Cause::InUse},
#ifdef ETXTBSY
    {ETXTBSY, Cause::InUse},
#endif
    {ENOSPC, Cause::DiskFull},
#ifdef EDQUOT
    {EDQUOT, Cause::QuotaExceeded},
#endif
    {EIO, Cause::DiskFailure},
    {ENAMETOOLONG, Cause::NameTooLong},
    {ENOTDIR, Cause::NotAFolderOnTheWay},
    {EISDIR, Cause::IsAFolder},
    {EEXIST, Cause::NameTaken},
    {EFBIG, Cause::FileTooLarge},
};

// Windows tells a missing file from a missing path, and the causes keep that difference, while
// ENOENT has a single cause for both. The rows use the WindowsError enumeration and no system
// macros.
const std::pair<WindowsError, Cause> WINDOWS_CAUSES[] = {
    {WindowsError::AccessDenied, Cause::NoRights},
    {WindowsError::PrivilegeNotHeld, Cause::NoRights},
    {WindowsError::FileReadOnly, Cause::ReadOnlyFile},
    {WindowsError::WriteProtect, Cause::WriteProtected},
    {WindowsError::FileNotFound, Cause::FileNotFound},
    {WindowsError::PathNotFound, Cause::PathNotFound},
    {WindowsError::InvalidDrive, Cause::DriveNotFound},
    {WindowsError::BadNetPath, Cause::NetworkPathNotFound},
    {WindowsError::BadNetName, Cause::NetworkPathNotFound},
    {WindowsError::InvalidName, Cause::BadName},
    {WindowsError::SharingViolation, Cause::InUse},
    {WindowsError::LockViolation, Cause::InUse},
    {WindowsError::UserMappedFile, Cause::InUse},
    {WindowsError::DiskFull, Cause::DiskFull},
    {WindowsError::HandleDiskFull, Cause::DiskFull},
    {WindowsError::DiskQuotaExceeded, Cause::QuotaExceeded},
    {WindowsError::Crc, Cause::DiskFailure},
    {WindowsError::IoDevice, Cause::DiskFailure},
    {WindowsError::ReadFault, Cause::DiskFailure},
    {WindowsError::WriteFault, Cause::DiskFailure},
    {WindowsError::SectorNotFound, Cause::DiskFailure},
    {WindowsError::Seek, Cause::DiskFailure},
    {WindowsError::FileNameExcedRange, Cause::NameTooLong},
    {WindowsError::Directory, Cause::NotAFolder},
    {WindowsError::FileExists, Cause::NameTaken},
    {WindowsError::AlreadyExists, Cause::NameTaken},
    {WindowsError::FileTooLarge, Cause::FileTooLarge},
};

// The 64-bit code holds both a signed errno and an unsigned 32-bit Windows error without changing
// its value.
std::string reasonOf(std::optional<Cause> cause, std::int64_t code, std::string_view systemWords)
{
    if (cause)
        return std::string(wordsOf(*cause));
    // Code 1234 with the words "text" gives "ошибка системы 1234: text"; without words the reason
    // ends after the number.
    std::string reason = "ошибка системы " + std::to_string(code);
    if (!systemWords.empty())
        reason.append(": ").append(systemWords);
    return reason;
}

}  // namespace

// The views point at string literals and stay valid for the whole run. The switch has no default,
// so a compiler that checks enumerations can warn when a new cause has no case.
std::string_view wordsOf(Cause cause)
{
    switch (cause) {
    case Cause::NoRights:
        return "нет прав доступа";
    case Cause::ReadOnlyFile:
        return "файл только для чтения";
    case Cause::ReadOnlyFileSystem:
        return "файловая система только для чтения";
    case Cause::WriteProtected:
        return "диск защищён от записи";
    case Cause::NotFound:
        return "нет такого файла или папки";
    case Cause::FileNotFound:
        return "файл не найден";
    case Cause::PathNotFound:
        return "путь не найден";
    case Cause::DriveNotFound:
        return "нет такого диска";
    case Cause::NetworkPathNotFound:
        return "сетевой путь не найден";
    case Cause::BadName:
        return "недопустимое имя";
    case Cause::InUse:
        return "файл занят другой программой";
    case Cause::DiskFull:
        return "на диске нет места";
    case Cause::QuotaExceeded:
        return "исчерпана дисковая квота";
    case Cause::DiskFailure:
        return "ошибка чтения или записи диска";
    case Cause::NameTooLong:
        return "слишком длинное имя";
    case Cause::NotAFolder:
        return "не папка";
    case Cause::NotAFolderOnTheWay:
        return "часть пути — не папка";
    case Cause::IsAFolder:
        return "это папка";
    case Cause::NotRegularFile:
        return "не обычный файл, а устройство, канал или сокет";
    case Cause::NameTaken:
        return "имя уже занято";
    case Cause::FileTooLarge:
        return "файл слишком большой";
    case Cause::NotOpen:
        return "файл не открыт";
    case Cause::Replaced:
        return "файл подменили, пока его открывали";
    }
    // Reached only by a value without a case above; the text is then empty.
    return {};
}

std::optional<Cause> causeOfErrno(int error) { return causeIn(ERRNO_CAUSES, error); }

std::optional<Cause> causeOfWindowsError(std::uint32_t error)
{
    // The cast gives causeIn() the same type as the table's first column; a number without a row
    // yields nothing.
    return causeIn(WINDOWS_CAUSES, static_cast<WindowsError>(error));
}

std::string reasonOfErrno(int error, std::string_view systemWords)
{
    // The number is passed on beside the cause because the fallback text prints it.
    return reasonOf(causeOfErrno(error), error, systemWords);
}

std::string reasonOfWindowsError(std::uint32_t error, std::string_view systemWords)
{
    return reasonOf(causeOfWindowsError(error), error, systemWords);
}

// Works on the finished text, for a caller that no longer has the error number. The match must be
// exact: "файл не найден" counts, but the same words with a path before them do not. A missing
// drive or network path does not count either.
bool saysOnlyNotFound(std::string_view reason)
{
    for (const Cause cause : {Cause::NotFound, Cause::FileNotFound, Cause::PathNotFound}) {
        // Comparing through wordsOf() keeps this right when the wording changes, as long as no
        // other cause is given the same words.
        if (reason == wordsOf(cause))
            return true;
    }
    return false;
}

}  // namespace platform
