/*
 * Finds, reads and drives the windows of another process through Win32 calls. The finders fill a
 * Search and pass it through EnumWindows to collect, which does the filtering; the waits call a
 * probe again and again until it succeeds or the time is up, and then throw Failure. Input takes
 * two ways: click and pressKey post messages to a given window's thread, while typeKey and
 * typeText feed the system's keyboard input, so the right window has to be in the foreground
 * first. keyboardFocus and visibleWindows only build text for failure messages.
 */
#include "WindowProbe.h"

#include <thread>

#include "platform/win32/Wide.h"


namespace gui_test {
namespace {

constexpr auto POLL = 20ms;

// The strings are borrowed from the caller and must outlive the EnumWindows call. windowClass and
// title are set together or left null together, because collect tests only windowClass before it
// reads both.
struct Search {
    DWORD processId = 0;              // 0: any process
    const std::wstring* windowClass;  // null: any class and title
    const std::wstring* title;
    bool titleContains = false;
    std::vector<HWND> found;
};

// Returns TRUE on every path, since FALSE would end the enumeration before the remaining windows
// were seen.
BOOL CALLBACK collect(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search.processId != 0 && owner != search.processId) || !IsWindowVisible(window))
        return TRUE;
    if (!search.windowClass) {
        search.found.push_back(window);
        return TRUE;
    }
    if (className(window) != *search.windowClass)
        return TRUE;
    const std::wstring title = textOf(window);
    // With titleContains an empty title matches every window of the class, as find gives 0 for it;
    // without it only an untitled window matches.
    if (search.titleContains ? title.find(*search.title) != std::wstring::npos : title == *search.title)
        search.found.push_back(window);
    return TRUE;
}

}  // namespace

HWND waitForWindow(const std::string& what, const std::function<HWND()>& probe, std::chrono::milliseconds limit)
{
    HWND found = nullptr;
    // The lambda keeps the probe's last window in found. waitUntil returns only after a non-null
    // one and throws otherwise, so the caller never gets null.
    waitUntil(
        what, [&] { return (found = probe()) != nullptr; }, limit);
    return found;
}

void waitUntil(const std::string& what, const std::function<bool()>& probe, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The probe runs before the clock is looked at, so it is tried at least once even with a limit
    // of zero.
    while (!probe()) {
        // The message gives whole seconds: 60000 ms reads as 60 s, 1500 ms as 1 s.
        if (std::chrono::steady_clock::now() > end)
            throw Failure("waited " + std::to_string(limit.count() / 1000) + " s in vain for " + what);
        std::this_thread::sleep_for(POLL);
    }
}

std::vector<HWND> windowsOf(DWORD processId, const std::wstring& windowClass, const std::wstring& title)
{
    Search search{processId, &windowClass, &title, false, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> windowsOf(DWORD processId)
{
    Search search{processId, nullptr, nullptr, false, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND windowTitled(const std::wstring& windowClass, const std::wstring& part)
{
    Search search{0, &windowClass, &part, true, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

std::string visibleWindows()
{
    std::string shown;
    for (const HWND window : windowsOf(0)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        shown += " [" + platform::win32::utf8(className(window)) + " \"" + platform::win32::utf8(textOf(window))
                 + "\" of process " + std::to_string(process) + "]";
    }
    return shown.empty() ? " none" : shown;
}

std::wstring className(HWND window)
{
    // GetClassNameW returns 0 when it fails, for instance because the window has gone meanwhile;
    // the name is then empty and matches no real class.
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring textOf(HWND window)
{
    // WM_GETTEXT rather than GetWindowText: a control of another process answers it itself.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer: for "Open"
    // the buffer holds 5 characters, 4 are reported, and the resize drops the null.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Goes depth first: a child is compared, then its whole subtree, before its next sibling. The
// window itself is not compared, and hidden children count too.
HWND descendant(HWND window, const std::wstring& windowClass)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (className(child) == windowClass)
            return child;
        if (const HWND inner = descendant(child, windowClass))
            return inner;
    }
    return nullptr;
}

HWND control(HWND dialog, int id)
{
    const HWND found = GetDlgItem(dialog, id);
    if (!found)
        throw Failure("the dialog has no control " + std::to_string(id));
    return found;
}

// Posted rather than sent: a sent click would return only after the button's handler, which may be
// running a modal dialog that the caller still has to operate.
void click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void pressKey(HWND dialog, WORD key)
{
    GUITHREADINFO thread{};
    // GetGUIThreadInfo fails unless cbSize is filled in first.
    thread.cbSize = sizeof thread;
    HWND target = dialog;
    // Without a focused control in that thread the key goes to the dialog itself.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) && thread.hwndFocus)
        target = thread.hwndFocus;
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // The low 16 bits are the repeat count, the scan code starts at bit 16. Esc has scan code 1,
    // which gives 0x00010001.
    PostMessageW(target, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
    // Bits 30 and 31 mark a key that was down and is now let go, so Esc gives 0xC0010001. The LL
    // keeps the shift out of a 32-bit int's sign bit.
    PostMessageW(target, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (3LL << 30));
}

// Shift+Tab becomes Shift down, Tab down, Tab up, Shift up. All strokes go in one SendInput call,
// so other keyboard input cannot slip in between them.
void typeKey(WORD key, std::initializer_list<WORD> held)
{
    std::vector<INPUT> strokes;
    auto stroke = [&strokes](WORD virtualKey, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        strokes.push_back(input);
    };
    for (const WORD modifier : held)
        stroke(modifier, 0);
    stroke(key, 0);
    stroke(key, KEYEVENTF_KEYUP);
    for (const WORD modifier : held)
        stroke(modifier, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
}

void typeText(const std::wstring& text)
{
    std::vector<INPUT> strokes;
    for (const wchar_t character : text) {
        // KEYEVENTF_UNICODE takes the UTF-16 unit from wScan and needs wVk to stay 0, so the text
        // does not depend on the keyboard layout. Each unit makes two events, down and up.
        for (const DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = character;
            input.ki.dwFlags = flags;
            strokes.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
}

HWND focusOf(HWND window)
{
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) ? thread.hwndFocus : nullptr;
}

std::string keyboardFocus()
{
    auto described = [](HWND window) {
        return window ? "[" + platform::win32::utf8(className(window)) + " \"" + platform::win32::utf8(textOf(window))
                            + "\"]"
                      : std::string("none");
    };
    // There can be no foreground window for a moment, for instance while activation changes; both
    // parts then read "none".
    const HWND foreground = GetForegroundWindow();
    return "the foreground window is " + described(foreground) + ", its focus "
           + described(foreground ? focusOf(foreground) : nullptr);
}

void setText(HWND window, const std::wstring& text)
{
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A three-state button in its indeterminate state counts as not checked.
bool checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace gui_test
