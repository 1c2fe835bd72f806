// Console programs on POSIX: the arguments and the standard streams as they are.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace platform {
namespace {

std::FILE* fileOf(StandardStream stream) { return stream == StandardStream::Output ? stdout : stderr; }

std::string reasonOf(int error) { return std::strerror(error != 0 ? error : EIO); }

std::atomic<bool>* interruptFlag = nullptr;
const char* interruptNotice = "";
constexpr int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterrupt(int signal)
{
    if (interruptFlag->exchange(true)) {
        // The second: handled as if nothing had caught it, once this handler returns.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        ::sigaction(signal, &plain, nullptr);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, interruptNotice, std::strlen(interruptNotice));
    errno = saved;
}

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

void catchInterrupts(std::atomic<bool>& interrupted, const char* notice)
{
    interruptFlag = &interrupted;
    interruptNotice = notice;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : INTERRUPTS)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
