// Console programs on POSIX: the arguments and the standard streams as they are.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace platform {
namespace {

std::FILE* fileOf(StandardStream stream) { return stream == StandardStream::Output ? stdout : stderr; }

std::string reasonOf(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool writeStandard(StandardStream stream, std::string_view text, std::string& reason)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), fileOf(stream)) == text.size())
        return true;
    reason = reasonOf(errno);
    return false;
}

bool flushStandard(StandardStream stream, std::string& reason)
{
    errno = 0;
    if (std::fflush(fileOf(stream)) == 0 && !std::ferror(fileOf(stream)))
        return true;
    reason = reasonOf(errno);
    return false;
}

bool isTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

std::size_t terminalColumns(int descriptor)
{
    winsize size {};
    return ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void writeTerminal(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t part = ::write(descriptor, text.data(), text.size());
        if (part <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(part));
    }
}

}  // namespace platform
