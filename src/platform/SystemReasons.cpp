#include "platform/SystemReasons.h"

#include <cerrno>
#include <utility>

namespace platform {
namespace {

template <typename Code, std::size_t N>
std::optional<Cause> causeIn(const std::pair<Code, Cause> (&table)[N], Code code)
{
    for (const auto& [listed, cause] : table) {
        if (listed == code)
            return cause;
    }
    return std::nullopt;
}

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

const std::pair<std::uint32_t, Cause> WINDOWS_CAUSES[] = {
    {windows_error::ACCESS_DENIED, Cause::NoRights},
    {windows_error::PRIVILEGE_NOT_HELD, Cause::NoRights},
    {windows_error::FILE_READ_ONLY, Cause::ReadOnlyFile},
    {windows_error::WRITE_PROTECT, Cause::WriteProtected},
    {windows_error::FILE_NOT_FOUND, Cause::FileNotFound},
    {windows_error::PATH_NOT_FOUND, Cause::PathNotFound},
    {windows_error::INVALID_DRIVE, Cause::DriveNotFound},
    {windows_error::BAD_NETPATH, Cause::NetworkPathNotFound},
    {windows_error::BAD_NET_NAME, Cause::NetworkPathNotFound},
    {windows_error::INVALID_NAME, Cause::BadName},
    {windows_error::SHARING_VIOLATION, Cause::InUse},
    {windows_error::LOCK_VIOLATION, Cause::InUse},
    {windows_error::USER_MAPPED_FILE, Cause::InUse},
    {windows_error::DISK_FULL, Cause::DiskFull},
    {windows_error::HANDLE_DISK_FULL, Cause::DiskFull},
    {windows_error::DISK_QUOTA_EXCEEDED, Cause::QuotaExceeded},
    {windows_error::CRC, Cause::DiskFailure},
    {windows_error::IO_DEVICE, Cause::DiskFailure},
    {windows_error::READ_FAULT, Cause::DiskFailure},
    {windows_error::WRITE_FAULT, Cause::DiskFailure},
    {windows_error::SECTOR_NOT_FOUND, Cause::DiskFailure},
    {windows_error::SEEK, Cause::DiskFailure},
    {windows_error::FILENAME_EXCED_RANGE, Cause::NameTooLong},
    {windows_error::DIRECTORY, Cause::NotAFolder},
    {windows_error::FILE_EXISTS, Cause::NameTaken},
    {windows_error::ALREADY_EXISTS, Cause::NameTaken},
    {windows_error::FILE_TOO_LARGE, Cause::FileTooLarge},
};

std::string reasonOf(std::optional<Cause> cause, std::int64_t code, std::string_view systemWords)
{
    if (cause)
        return std::string(wordsOf(*cause));
    std::string reason = "ошибка системы " + std::to_string(code);
    if (!systemWords.empty())
        reason.append(": ").append(systemWords);
    return reason;
}

}  // namespace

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
    return {};
}

std::optional<Cause> causeOfErrno(int error) { return causeIn(ERRNO_CAUSES, error); }

std::optional<Cause> causeOfWindowsError(std::uint32_t error) { return causeIn(WINDOWS_CAUSES, error); }

std::string reasonOfErrno(int error, std::string_view systemWords)
{
    return reasonOf(causeOfErrno(error), error, systemWords);
}

std::string reasonOfWindowsError(std::uint32_t error, std::string_view systemWords)
{
    return reasonOf(causeOfWindowsError(error), error, systemWords);
}

bool saysOnlyNotFound(std::string_view reason)
{
    for (const Cause cause : {Cause::NotFound, Cause::FileNotFound, Cause::PathNotFound}) {
        if (reason == wordsOf(cause))
            return true;
    }
    return false;
}

}  // namespace platform
