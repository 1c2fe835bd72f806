// Console programs on Win32: the arguments from the wide command line; standard output and
// error written to a console as wide text, to anything else in the console's page with CR LF
// (or as UTF-8 bytes when asked), unbuffered.
#include "platform/Console.h"
#include "platform/win32/Wide.h"

#include <algorithm>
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

namespace {

bool asUtf8 = false;
// Per stream: the last byte written to a pipe or file was a CR (the interrupt notice is written
// from the system's thread).
std::atomic<bool> afterCarriageReturn[2] = {false, false};

// The UTF-8 text in the page, a character outside it as '?'.
std::string inPage(std::string_view text, UINT page)
{
    if (text.empty() || page == CP_UTF8)
        return std::string(text);
    // Malformed UTF-8 comes out as U+FFFD, which no OEM page holds.
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wideText(static_cast<std::size_t>(std::max(wideLength, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wideText.data(), wideLength);
    // Best-fit would show another letter ('e' for 'é'): every such character is '?' instead.
    const DWORD flags = page == CP_UTF7 || page >= 50000 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* const replacement = flags != 0 ? "?" : nullptr;
    const int length = ::WideCharToMultiByte(page, flags, wideText.data(), static_cast<int>(wideText.size()), nullptr,
                                             0, replacement, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(page, flags, wideText.data(), static_cast<int>(wideText.size()), bytes.data(), length,
                          replacement, nullptr);
    return bytes;
}

// Each LF that no CR stands before as CR LF.
std::string withCrLf(std::string_view text, std::atomic<bool>& afterCr)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n' && !afterCr)
            lines += '\r';
        lines += c;
        afterCr = c == '\r';
    }
    return lines;
}

// Writes `count` units through writeSome(from, count, wrote), which writes some of them, until
// all are written.
template <typename WriteSome>
bool writeWhole(std::size_t count, WriteSome writeSome, std::string& reason)
{
    for (std::size_t done = 0; done < count;) {
        DWORD wrote = 0;
        if (!writeSome(done, static_cast<DWORD>(count - done), wrote) || wrote == 0) {
            reason = win32::reasonOf(::GetLastError());
            return false;
        }
        done += wrote;
    }
    return true;
}

bool writeAll(HANDLE handle, std::string_view bytes, std::string& reason)
{
    return writeWhole(
        bytes.size(),
        [&](std::size_t from, DWORD count, DWORD& wrote) {
            return ::WriteFile(handle, bytes.data() + from, count, &wrote, nullptr) != FALSE;
        },
        reason);
}

}  // namespace

void writeStandardAsUtf8(bool utf8) { asUtf8 = utf8; }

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
        return writeWhole(
            wideText.size(),
            [&](std::size_t from, DWORD count, DWORD& wrote) {
                return ::WriteConsoleW(handle, wideText.data() + from, count, &wrote, nullptr) != FALSE;
            },
            reason);
    }
    if (asUtf8)
        return writeAll(handle, text, reason);
    const UINT consolePage = ::GetConsoleOutputCP();
    return writeAll(handle,
                    withCrLf(inPage(text, consolePage != 0 ? consolePage : ::GetOEMCP()),
                             afterCarriageReturn[stream == StandardStream::Output ? 0 : 1]),
                    reason);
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
