// Preloaded into the recoding probe: makes file I/O fail, or the process die, on request.
//
//   QUORVEX_FAIL_PWRITE_AFTER=n  every pwrite and write on a file after the first n fails
//   QUORVEX_FAIL_PREAD_AFTER=n   every pread and read on a file after the first n fails
//   QUORVEX_FAIL_CLOSE=1         closing a file closes it, then reports EIO
//   QUORVEX_FAIL_WRITE_AT=n      write number n (from 0) on a file fails, once
//   QUORVEX_FAIL_SYNC_AT=n       fsync / fdatasync number n fails, once
//   QUORVEX_CRASH_WRITE_AT=n     at write number n the process dies; with QUORVEX_CRASH_HALF=1
//                                after writing the first half of it
//   QUORVEX_TRUNCATE_AT_WRITE=n  before write number n, when it goes to a .dbf file, another
//                                program cuts that file to half its size
//   QUORVEX_INTERRUPT_AT_WRITE=n, QUORVEX_INTERRUPT_AGAIN_AT_WRITE=m
//                                before write number n (and m) the process gets SIGINT, as from
//                                Ctrl+C
//   QUORVEX_STOP_AT_JOURNAL_UNLINK=1  before it removes a journal (*.qvjournal) the process stops
//                                (SIGSTOP) until it is continued
//   QUORVEX_STOP_AT_WRITE=n      before write number n the process stops (SIGSTOP) until continued
//   QUORVEX_STOP_AT_NEW_JOURNAL=n  before it creates its journal number n (from 0: the new file
//                                that then takes a *.qvjournal name) the process stops (SIGSTOP)
//                                until continued: it has opened that table, and not yet read it
//   QUORVEX_LOCKS_NOT_SHARED=1   every record lock is taken at once and none is ever seen held, as
//                                where two views of one folder do not share their locks
//   QUORVEX_RECORD=path          every file operation that changes what a power cut can leave is
//                                appended to the file, a line each, files by their names alone:
//                                C name (created), W name offset hex-bytes, S name (synced),
//                                D (a folder synced), R from to (renamed over), N from to (renamed
//                                to a new name), L from to (linked), U name (removed)
//
// "On a file" means a descriptor above the standard three.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long number(const char* variable)
{
    const char* value = std::getenv(variable);
    return value == nullptr ? -1 : std::atol(value);
}

// True when this call is beyond the allowed count named by the variable.
bool fails(const char* variable, long calls)
{
    const long allowed = number(variable);
    return allowed >= 0 && calls >= allowed;
}

// ---------------------------------------------------------------- the record

// The name alone of a path.
const char* nameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

// The name of the file open at the descriptor, or nothing.
bool nameAt(int fd, char* name, std::size_t size)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    std::snprintf(name, size, "%s", nameOf(target));
    return true;
}

int recordFd()
{
    static int fd = [] {
        const char* path = std::getenv("QUORVEX_RECORD");
        return path == nullptr ? -1
                               : static_cast<int>(syscall(SYS_openat, AT_FDCWD, path,
                                                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    }();
    return fd;
}

void record(const char* line, std::size_t length)
{
    if (recordFd() >= 0)
        syscall(SYS_write, recordFd(), line, length);
}

void recordNames(char kind, const char* first, const char* second = nullptr)
{
    if (recordFd() < 0)
        return;
    char line[8192];
    const int length = second == nullptr
                           ? std::snprintf(line, sizeof line, "%c %s\n", kind, nameOf(first))
                           : std::snprintf(line, sizeof line, "%c %s %s\n", kind, nameOf(first), nameOf(second));
    record(line, static_cast<std::size_t>(length));
}

// The call's result, the change of names recorded when it succeeded.
int recordedNames(long result, char kind, const char* first, const char* second = nullptr)
{
    if (result == 0)
        recordNames(kind, first, second);
    return static_cast<int>(result);
}

void recordWrite(int fd, const void* data, size_t bytes, off_t offset)
{
    char name[4096];
    if (recordFd() < 0 || fd == recordFd() || !nameAt(fd, name, sizeof name))
        return;
    static const char* digits = "0123456789abcdef";
    char head[4200];
    const int length = std::snprintf(head, sizeof head, "W %s %lld ", name, static_cast<long long>(offset));
    record(head, static_cast<std::size_t>(length));
    const auto* bytesIn = static_cast<const unsigned char*>(data);
    char hex[8192];
    for (size_t at = 0; at < bytes;) {
        std::size_t used = 0;
        for (; at < bytes && used + 2 <= sizeof hex; ++at) {
            hex[used++] = digits[bytesIn[at] >> 4];
            hex[used++] = digits[bytesIn[at] & 0x0F];
        }
        record(hex, used);
    }
    record("\n", 1);
}

void recordSync(int fd)
{
    struct stat status {};
    char name[4096];
    if (recordFd() < 0 || fd == recordFd() || ::fstat(fd, &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        record("D\n", 2);
    else if (nameAt(fd, name, sizeof name))
        recordNames('S', name);
}

long writes = 0;
long reads = 0;
long syncs = 0;

template <typename Result>
Result failWithEio()
{
    errno = EIO;
    return static_cast<Result>(-1);
}

bool isTable(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 4 && std::strncmp(target + length - 4, ".dbf", 4) == 0;
}

// What happens to write number `call`: a crash, a failure, or nothing.
bool writeFails(int fd, const void* data, size_t bytes, off_t offset, bool positioned)
{
    if (fd <= 2)
        return false;
    const long call = writes++;
    if (call == number("QUORVEX_CRASH_WRITE_AT")) {
        if (number("QUORVEX_CRASH_HALF") == 1 && bytes > 1) {
            if (positioned)
                syscall(SYS_pwrite64, fd, data, bytes / 2, offset);
            else
                syscall(SYS_write, fd, data, bytes / 2);
        }
        syscall(SYS_exit_group, 137);
    }
    if (call == number("QUORVEX_STOP_AT_WRITE"))
        ::raise(SIGSTOP);
    if (call == number("QUORVEX_INTERRUPT_AT_WRITE") || call == number("QUORVEX_INTERRUPT_AGAIN_AT_WRITE"))
        ::raise(SIGINT);
    if (call == number("QUORVEX_TRUNCATE_AT_WRITE") && isTable(fd)) {
        struct stat status {};
        if (::fstat(fd, &status) == 0)
            ::ftruncate(fd, status.st_size / 2);
    }
    return call == number("QUORVEX_FAIL_WRITE_AT") || fails("QUORVEX_FAIL_PWRITE_AFTER", call);
}

int syncOrFail(long call, int fd)
{
    if (fd > 2 && syncs++ == number("QUORVEX_FAIL_SYNC_AT"))
        return failWithEio<int>();
    const int result = static_cast<int>(syscall(call, fd));
    if (result == 0 && fd > 2)
        recordSync(fd);
    return result;
}

// Record locks that are not shared: taken at once, never seen held.
int fcntlWithLocks(int fd, int command, void* argument)
{
    if (std::getenv("QUORVEX_LOCKS_NOT_SHARED") != nullptr
        && (command == F_SETLK || command == F_SETLKW || command == F_GETLK)) {
        if (command == F_GETLK)
            static_cast<struct flock*>(argument)->l_type = F_UNLCK;
        return 0;
    }
    return static_cast<int>(syscall(SYS_fcntl, fd, command, argument));
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t bytes, off_t offset)
{
    if (writeFails(fd, data, bytes, offset, true))
        return failWithEio<ssize_t>();
    const ssize_t written = syscall(SYS_pwrite64, fd, data, bytes, offset);
    if (written > 0 && fd > 2)
        recordWrite(fd, data, static_cast<size_t>(written), offset);
    return written;
}

ssize_t pwrite64(int fd, const void* data, size_t bytes, off_t offset) { return pwrite(fd, data, bytes, offset); }

ssize_t write(int fd, const void* data, size_t bytes)
{
    if (writeFails(fd, data, bytes, 0, false))
        return failWithEio<ssize_t>();
    const off_t at = fd > 2 ? ::lseek(fd, 0, SEEK_CUR) : 0;
    const ssize_t written = syscall(SYS_write, fd, data, bytes);
    if (written > 0 && fd > 2)
        recordWrite(fd, data, static_cast<size_t>(written), at);
    return written;
}

ssize_t pread(int fd, void* data, size_t bytes, off_t offset)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PREAD_AFTER", reads++))
        return failWithEio<ssize_t>();
    return syscall(SYS_pread64, fd, data, bytes, offset);
}

ssize_t pread64(int fd, void* data, size_t bytes, off_t offset) { return pread(fd, data, bytes, offset); }

ssize_t read(int fd, void* data, size_t bytes)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PREAD_AFTER", reads++))
        return failWithEio<ssize_t>();
    return syscall(SYS_read, fd, data, bytes);
}

int unlink(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (std::getenv("QUORVEX_STOP_AT_JOURNAL_UNLINK") != nullptr && length > 10
        && std::strcmp(path + length - 10, ".qvjournal") == 0)
        ::raise(SIGSTOP);
    return recordedNames(syscall(SYS_unlink, path), 'U', path);
}

int rename(const char* from, const char* to) { return recordedNames(syscall(SYS_rename, from, to), 'R', from, to); }

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    return recordedNames(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags),
                         (flags & RENAME_NOREPLACE) != 0 ? 'N' : 'R', from, to);
}

int link(const char* from, const char* to) { return recordedNames(syscall(SYS_link, from, to), 'L', from, to); }

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    struct stat before {};
    const bool existed = ::lstat(path, &before) == 0;
    if ((flags & O_CREAT) != 0 && std::strstr(nameOf(path), ".qvjournal.new-") != nullptr) {
        static std::atomic<long> journals{0};
        if (journals++ == number("QUORVEX_STOP_AT_NEW_JOURNAL"))
            ::raise(SIGSTOP);
    }
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    if (fd >= 0 && (flags & O_CREAT) != 0 && !existed)
        recordNames('C', path);
    return fd;
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return fcntlWithLocks(fd, command, argument);
}

int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

int fsync(int fd) { return syncOrFail(SYS_fsync, fd); }
int fdatasync(int fd) { return syncOrFail(SYS_fdatasync, fd); }

int close(int fd)
{
    const long result = syscall(SYS_close, fd);
    if (result == 0 && fd > 2 && std::getenv("QUORVEX_FAIL_CLOSE") != nullptr)
        return failWithEio<int>();
    return static_cast<int>(result);
}

}  // extern "C"
