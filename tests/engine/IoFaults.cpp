// Preloaded into the recoding probe: makes file I/O fail with EIO on request.
//
//   QUORVEX_FAIL_PWRITE_AFTER=n  every pwrite and write on a file after the first n fails
//   QUORVEX_FAIL_PREAD_AFTER=n   every pread and read on a file after the first n fails
//   QUORVEX_FAIL_CLOSE=1         closing a file closes it, then reports EIO
//
// "On a file" means a descriptor above the standard three.
#include <cerrno>
#include <cstdlib>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// True when this call is beyond the allowed count named by the variable.
bool fails(const char* variable, long& calls)
{
    const char* allowed = std::getenv(variable);
    return allowed != nullptr && calls++ >= std::atol(allowed);
}

long writes = 0;
long reads = 0;

template <typename Result>
Result failWithEio()
{
    errno = EIO;
    return static_cast<Result>(-1);
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t bytes, off_t offset)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PWRITE_AFTER", writes))
        return failWithEio<ssize_t>();
    return syscall(SYS_pwrite64, fd, data, bytes, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t bytes, off_t offset) { return pwrite(fd, data, bytes, offset); }

ssize_t write(int fd, const void* data, size_t bytes)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PWRITE_AFTER", writes))
        return failWithEio<ssize_t>();
    return syscall(SYS_write, fd, data, bytes);
}

ssize_t pread(int fd, void* data, size_t bytes, off_t offset)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PREAD_AFTER", reads))
        return failWithEio<ssize_t>();
    return syscall(SYS_pread64, fd, data, bytes, offset);
}

ssize_t pread64(int fd, void* data, size_t bytes, off_t offset) { return pread(fd, data, bytes, offset); }

ssize_t read(int fd, void* data, size_t bytes)
{
    if (fd > 2 && fails("QUORVEX_FAIL_PREAD_AFTER", reads))
        return failWithEio<ssize_t>();
    return syscall(SYS_read, fd, data, bytes);
}

int close(int fd)
{
    const long result = syscall(SYS_close, fd);
    if (result == 0 && fd > 2 && std::getenv("QUORVEX_FAIL_CLOSE") != nullptr)
        return failWithEio<int>();
    return static_cast<int>(result);
}

}  // extern "C"
