// Files rewritten in place, and the names around them, on POSIX.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/posix/ErrnoReason.h"

namespace platform {
namespace {

using posix::reasonOf;

bool hasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

class PosixFile final : public File {
public:
    // A write this large is sent on to the disk at once, so that the sync that makes it durable
    // has less left to wait for (Linux only: elsewhere the sync sends it all).
    static constexpr std::size_t WRITE_BACK_BYTES = 256 * 1024;
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override
    {
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::pread(fd_, data + done, bytes - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail();
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) override
    {
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::pwrite(fd_, data + done, bytes - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n == 0 ? ENOSPC : errno);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
#if defined(SYNC_FILE_RANGE_WRITE)
        if (bytes >= WRITE_BACK_BYTES)
            ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
#endif
        return true;
    }

    std::optional<std::uint64_t> size() override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            return fail();
        return static_cast<std::uint64_t>(info.st_size);
    }

    void startWriting(std::uint64_t offset, std::uint64_t length) override
    {
        ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    }

    bool sync() override
    {
        if (::fdatasync(fd_) == 0)
            return true;
        fail();
        return false;
    }

    bool close() override
    {
        if (fd_ < 0)
            return true;
        const int result = ::close(fd_);
        fd_ = -1;
        if (result == 0)
            return true;
        fail();
        return false;
    }

    std::string lastError() const override { return error_; }

    std::optional<FileIdentity> identity() override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            return fail();
        return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }

    std::optional<std::string> openedPath() override
    {
        // Linux names every open descriptor's file; a removed one's name ends in " (deleted)".
        struct stat info {};
        struct stat named {};
        const std::optional<std::string> path = realPath("/proc/self/fd/" + std::to_string(fd_));
        if (!path || ::fstat(fd_, &info) != 0 || ::stat(path->c_str(), &named) != 0 || info.st_dev != named.st_dev
            || info.st_ino != named.st_ino)
            return std::nullopt;
        return path;
    }

private:
    std::nullopt_t fail(int error = errno)
    {
        error_ = reasonOf(error);
        return std::nullopt;
    }

    int fd_;
    std::string error_;
};

OpenedFile failure(OpenStatus status, std::string reason)
{
    OpenedFile opened;
    opened.status = status;
    opened.reason = std::move(reason);
    return opened;
}

OpenedFile failure(OpenStatus status, int error) { return failure(status, reasonOf(error)); }

OpenedFile failure(OpenStatus status, Cause cause) { return failure(status, std::string(wordsOf(cause))); }

OpenedFile opened(int fd)
{
    OpenedFile result;
    result.file = std::make_unique<PosixFile>(fd);
    result.status = OpenStatus::Opened;
    return result;
}

OpenStatus statusOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return OpenStatus::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenStatus::ReadOnly;
    default:
        return OpenStatus::Failed;
    }
}

// A whole-file write lock, taken at once or, when `wait`, as soon as it is free.
bool lockExclusively(int fd, bool wait = false)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int result;
    do
        result = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock);
    while (result != 0 && wait && errno == EINTR);
    return result == 0;
}

}  // namespace

namespace {

// Exactly the path, a regular file (told from its type before it is opened, so that a FIFO or
// device is never opened), with the access asked for; for writing, locked too.
OpenedFile openRegular(const std::string& path, int access)
{
    if (hasNul(path))
        return failure(OpenStatus::Missing, ENOENT);
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return failure(statusOfOpenError(errno), errno);
    if (!S_ISREG(before.st_mode))
        return failure(OpenStatus::NotRegular, S_ISDIR(before.st_mode) ? Cause::IsAFolder : Cause::NotRegularFile);
    if (access == O_RDWR && (before.st_mode & 0222) == 0)
        return failure(OpenStatus::ReadOnly, Cause::ReadOnlyFile);
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(statusOfOpenError(errno), errno);
    OpenedFile result = opened(fd);
    // The name may have been replaced between the look and the open.
    struct stat after {};
    if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev
        || after.st_ino != before.st_ino)
        return failure(OpenStatus::NotRegular, Cause::Replaced);
    if (access == O_RDWR && !lockExclusively(fd)) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN)
            return failure(OpenStatus::Locked, Cause::InUse);
        return failure(OpenStatus::Failed, error);
    }
    return result;
}

}  // namespace

OpenedFile openForUpdate(const std::string& path) { return openRegular(path, O_RDWR); }

OpenedFile openRemovableForUpdate(const std::string& path) { return openRegular(path, O_RDWR); }

std::optional<FileHold> lookAtHold(const std::string& path)
{
    if (hasNul(path))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool told = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_GETLK, &probe) == 0;
    // This process holds no lock on the file for the close to let go.
    ::close(fd);
    if (!told)
        return std::nullopt;
    return FileHold{probe.l_type != F_UNLCK, static_cast<std::uint64_t>(info.st_size)};
}

OpenedFile openForReading(const std::string& path) { return openRegular(path, O_RDONLY); }

OpenedFile createNew(const std::string& path, bool ownerOnly)
{
    if (hasNul(path))
        return failure(OpenStatus::Missing, ENOENT);
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, ownerOnly ? 0600 : 0644);
    if (fd < 0)
        return failure(errno == EEXIST ? OpenStatus::Exists : statusOfOpenError(errno), errno);
    // Held from its first moment, as openForUpdate holds a file. Where the file system takes no
    // locks the file serves all the same: the table beside it could not have been locked.
    lockExclusively(fd, true);
    return opened(fd);
}

bool removeFile(const std::string& path, std::string& reason)
{
    if (!hasNul(path) && ::unlink(path.c_str()) == 0)
        return true;
    reason = reasonOf(hasNul(path) ? ENOENT : errno);
    return false;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& reason)
{
    if (!hasNul(from) && !hasNul(to) && ::rename(from.c_str(), to.c_str()) == 0)
        return true;
    reason = reasonOf(hasNul(from) || hasNul(to) ? ENOENT : errno);
    return false;
}

OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason)
{
    if (hasNul(from) || hasNul(to)) {
        reason = reasonOf(ENOENT);
        return OpenStatus::Failed;
    }
    // A second name made and the first removed, where the system has no rename that keeps a
    // taken name: a file system without hard links takes the rename.
    int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(from.c_str(), to.c_str());
        if (result == 0)
            ::unlink(from.c_str());
    }
    if (result == 0)
        return OpenStatus::Opened;
    reason = reasonOf(errno);
    return errno == EEXIST ? OpenStatus::Exists : OpenStatus::Failed;
}

bool syncFolder(const std::string& folder)
{
    const std::string name = folder.empty() ? "." : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);  // nothing was written through it
    return synced;
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder)
{
    const std::string name = folder.empty() ? "." : folder;
    if (hasNul(name))
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(name.c_str()), &::closedir);
    if (!directory)
        return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            names.emplace_back(entryName);
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

bool nameExists(const std::string& path)
{
    struct stat info {};
    return !hasNul(path) && ::lstat(path.c_str(), &info) == 0;
}

NameType nameType(const std::string& path)
{
    struct stat info {};
    if (hasNul(path) || ::lstat(path.c_str(), &info) != 0)
        return NameType::Missing;
    if (S_ISREG(info.st_mode))
        return NameType::RegularFile;
    if (S_ISDIR(info.st_mode))
        return NameType::Folder;
    return S_ISLNK(info.st_mode) ? NameType::Link : NameType::Other;
}

}  // namespace platform
