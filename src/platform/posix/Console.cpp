// Console programs on POSIX: the arguments and the standard streams as they are.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Console.h"
#include "platform/posix/ErrnoReason.h"

namespace platform {
namespace {

std::FILE* fileOf(StandardStream stream) { return stream == StandardStream::Output ? stdout : stderr; }

// A stream that fails without saying why failed on the way to its file or device.
std::string reasonOf(int error) { return posix::reasonOf(error != 0 ? error : EIO); }

std::atomic<bool> interrupted = false;
// Only the pointer is kept, so the text must stay alive for as long as the handlers are installed.
const char* interruptNotice = "";
constexpr int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t INTERRUPT_COUNT = std::size(INTERRUPTS);
// What each was before it was caught, and whether it is.
struct sigaction before[INTERRUPT_COUNT];
bool caught[INTERRUPT_COUNT];

// The first of the three signals sets the flag and writes the notice; the next, even a different
// one, gets its earlier action back and is raised again. A signal is blocked while its own handler
// runs, so that raise takes effect on return.
extern "C" void onInterrupt(int signal)
{
    if (interrupted.exchange(true)) {
        // The second: handled as it was before, once this handler returns.
        for (std::size_t i = 0; i < INTERRUPT_COUNT; ++i) {
            if (INTERRUPTS[i] == signal)
                ::sigaction(signal, &before[i], nullptr);
        }
        ::raise(signal);
        return;
    }
    // write() may change errno, which the interrupted code could be about to read.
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

// The bytes always go out as they are.
void writeStandardAsUtf8(bool) {}

bool flushStandard(StandardStream stream, std::string& reason)
{
    errno = 0;
    // The error flag is sticky, so a write that failed earlier is reported here even if this flush
    // succeeds.
    if (std::fflush(fileOf(stream)) == 0 && !std::ferror(fileOf(stream)))
        return true;
    reason = reasonOf(errno);
    return false;
}

bool isTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

std::size_t terminalColumns(int descriptor)
{
    winsize size{};
    return ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// Goes on after partial writes; on an error the rest is dropped without a report.
void writeTerminal(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t part = ::write(descriptor, text.data(), text.size());
        if (part <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(part));
    }
}

const std::atomic<bool>& catchInterrupts(const char* notice)
{
    // Set before any handler is installed, since a signal may arrive straight after.
    interruptNotice = notice;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets system calls that can be restarted resume after the handler instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < INTERRUPT_COUNT; ++i) {
        // A signal that was ignored, as SIGHUP is under nohup, stays ignored.
        caught[i] = ::sigaction(INTERRUPTS[i], nullptr, &before[i]) == 0 && before[i].sa_handler != SIG_IGN
                    && ::sigaction(INTERRUPTS[i], &action, nullptr) == 0;
    }
    return interrupted;
}

void releaseInterrupts()
{
    for (std::size_t i = 0; i < INTERRUPT_COUNT; ++i) {
        if (caught[i])
            ::sigaction(INTERRUPTS[i], &before[i], nullptr);
        // A second call then restores nothing.
        caught[i] = false;
    }
}

}  // namespace platform
