// Console programs on Win32: the arguments from the wide command line; standard output and
// error written to a console as wide text, to anything else as UTF-8 bytes, unbuffered.
#include "platform/Console.h"
#include "platform/win32/Wide.h"

#include <io.h>
#include <shellapi.h>

namespace platform {
namespace {

std::atomic<bool> interrupted = false;
const char* interruptNotice = "";

// On a thread of the system's own.
BOOL WINAPI onConsoleControl(DWORD event)
{
    if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || interrupted.exchange(true))
        return FALSE;  // as if nothing had caught it: the process ends
    std::string reason;
    writeStandard(StandardStream::Error, interruptNotice, reason);
    return TRUE;
}

}  // namespace

std::vector<std::string> programArguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> arguments(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), reinterpret_cast<decltype(&::LocalFree)>(&::LocalFree));
    std::vector<std::string> texts;
    for (int i = 1; arguments && i < count; ++i)
        texts.push_back(win32::utf8(arguments.get()[i]));
    return texts;
}

bool writeStandard(StandardStream stream, std::string_view text, std::string& reason)
{
    const HANDLE handle = ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        reason = win32::reasonOf(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wideText = win32::wide(text).value_or(L"?");
        std::size_t done = 0;
        while (done < wideText.size()) {
            DWORD wrote = 0;
            if (!::WriteConsoleW(handle, wideText.data() + done, static_cast<DWORD>(wideText.size() - done), &wrote,
                                 nullptr)
                || wrote == 0) {
                reason = win32::reasonOf(::GetLastError());
                return false;
            }
            done += wrote;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        if (!::WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote, nullptr)
            || wrote == 0) {
            reason = win32::reasonOf(::GetLastError());
            return false;
        }
        done += wrote;
    }
    return true;
}

bool flushStandard(StandardStream, std::string&) { return true; }

namespace {

// The console behind the descriptor, made to take the erase-to-end-of-line sequence; nothing
// when it is no console or an old one that cannot.
HANDLE consoleOf(int descriptor)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
        return nullptr;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0
        && !::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return nullptr;
    return handle;
}

}  // namespace

bool isTerminal(int descriptor) { return consoleOf(descriptor) != nullptr; }

std::size_t terminalColumns(int descriptor)
{
    CONSOLE_SCREEN_BUFFER_INFO information{};
    const HANDLE console = consoleOf(descriptor);
    if (console == nullptr || !::GetConsoleScreenBufferInfo(console, &information))
        return 80;
    const int columns = information.srWindow.Right - information.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

void writeTerminal(int descriptor, std::string_view text)
{
    const HANDLE console = consoleOf(descriptor);
    const std::optional<std::wstring> wideText = win32::wide(text);
    if (console == nullptr || !wideText)
        return;
    DWORD written = 0;
    ::WriteConsoleW(console, wideText->data(), static_cast<DWORD>(wideText->size()), &written, nullptr);
}

// A Ctrl+C the program was started to ignore never reaches the handler.
const std::atomic<bool>& catchInterrupts(const char* notice)
{
    interruptNotice = notice;
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    return interrupted;
}

void releaseInterrupts() { ::SetConsoleCtrlHandler(onConsoleControl, FALSE); }

}  // namespace platform
