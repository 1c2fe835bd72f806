// Text-file output on POSIX: the file is created anew, never through a symlink.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/SystemServices.h"

namespace platform::native {
namespace {

class PosixTextFiles final : public TextFileOutput {
public:
    bool create(const std::string& path) override
    {
        closeQuietly();
        error_.clear();
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        return fd_ >= 0 || fail();
    }

    bool writeLine(std::string_view line) override
    {
        return writeAll(line) && writeAll("\r\n");
    }

    bool close() override
    {
        if (fd_ < 0)
            return fail(EBADF);
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 || fail();
    }

    std::string lastError() const override { return error_; }

    ~PosixTextFiles() override { closeQuietly(); }

private:
    bool writeAll(std::string_view bytes)
    {
        if (fd_ < 0)
            return fail(EBADF);
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return fail();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Keeps the reason of the first failure: a close after a failed write does not hide it.
    bool fail(int error = errno)
    {
        if (error_.empty())
            error_ = std::strerror(error);
        return false;
    }

    void closeQuietly()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::string error_;
};

}  // namespace

TextFileOutput& textFiles()
{
    static PosixTextFiles files;
    return files;
}

}  // namespace platform::native
