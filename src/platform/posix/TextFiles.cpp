// Text-file output on POSIX: the file is created anew, never through a symlink.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/PosixServices.h"

namespace platform::posix {
namespace {

class PosixTextFiles final : public TextFileOutput {
public:
    bool create(const std::string& path) override
    {
        closeQuietly();
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        return fd_ >= 0 || fail();
    }

    bool writeLine(std::string_view line) override
    {
        return writeAll(line) && writeAll("\r\n");
    }

    bool close() override
    {
        if (fd_ < 0) {
            error_ = std::strerror(EBADF);
            return false;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 || fail();
    }

    std::string lastError() const override { return error_; }

    ~PosixTextFiles() override { closeQuietly(); }

private:
    bool writeAll(std::string_view bytes)
    {
        if (fd_ < 0) {
            error_ = std::strerror(EBADF);
            return false;
        }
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

    bool fail()
    {
        error_ = std::strerror(errno);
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

}  // namespace platform::posix
