/*
 * Runs the frame window and its message loop on the main thread while the program itself works on
 * a second thread. createFrame() has to come before run(), which starts that thread and pumps
 * messages until the frame is destroyed. The program's thread reaches the window through
 * runOnMainThread() and announces its end with a posted message; programEnded() then decides
 * whether the frame closes, asks or stays. Placement, exit behaviour and stop status are shared
 * between the threads under mutex_. Both ways of closing, by the person or by the program's end,
 * finish in end().
 */
#include "gui/win32/WindowShell.h"

#include <objbase.h>

#include "gui/win32/MessageBox.h"
#include "gui/win32/Resources.h"
#include "gui/win32/ShownText.h"

namespace platform::win32 {

namespace {

// A key typed, not yet turned into characters: Esc aside, which stops what runs.
bool isTypedKey(const MSG& message)
{
    // Releases are held along with presses, so a replayed key arrives as a complete pair.
    return (message.message == WM_KEYDOWN || message.message == WM_KEYUP) && message.wParam != VK_ESCAPE;
}

constexpr const wchar_t* FRAME_CLASS = L"QuorvexFrame";
// Posted to the frame when the program's thread has come to its end.
constexpr UINT WM_PROGRAM_ENDED = WM_APP + 1;
// Sent to the frame with a task for the main thread (lParam: the std::function).
constexpr UINT WM_RUN_TASK = WM_APP + 2;

// The program's thread shows the system's dialogs, which want a single-threaded apartment.
class Apartment {
public:
    // A thread that already had this apartment gets S_FALSE, which counts as success and needs its
    // own CoUninitialize; a failed call must not be balanced.
    Apartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~Apartment()
    {
        if (initialised_)
            CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    bool initialised_;
};

// The program's thread shares the main thread's input: one focus, one active window, one
// keyboard. The windows it makes are then the foreground windows as they come up, as the frame
// was, and keys reach them wherever the system delivers them within the program.
class SharedInput {
public:
    explicit SharedInput(DWORD mainThread) : mainThread_(mainThread)
    {
        MSG none;
        PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);  // the queue that attaching needs
        attached_ = AttachThreadInput(GetCurrentThreadId(), mainThread_, TRUE) != FALSE;
    }
    ~SharedInput()
    {
        if (attached_)
            AttachThreadInput(GetCurrentThreadId(), mainThread_, FALSE);
    }
    SharedInput(const SharedInput&) = delete;
    SharedInput& operator=(const SharedInput&) = delete;

private:
    DWORD mainThread_;
    bool attached_ = false;
};

HICON icon(HINSTANCE instance, int widthMetric, int heightMetric)
{
    // Shared icons belong to the system, so nobody here destroys them.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ICON_RESOURCE), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

// The constructing thread is taken as the main thread, so createFrame() and run() belong on it
// too.
WindowShell::WindowShell(HINSTANCE instance) : instance_(instance), mainThread_(GetCurrentThreadId()) {}

WindowShell::~WindowShell()
{
    if (program_.joinable())
        program_.join();
    // The exchange lets only one place destroy the frame, here or in end(). The window must go
    // before its class, which can't be unregistered while a window uses it.
    if (const HWND window = frame_.exchange(nullptr))
        DestroyWindow(window);
    if (frameClass_ != 0)
        UnregisterClassW(FRAME_CLASS, instance_);
}

void WindowShell::requestPlacement(const platform::PlacementRequest& request)
{
    {
        const std::lock_guard lock(mutex_);
        placement_ = request;
    }
    // The lock is released first: placing the frame from the program's thread waits for the main
    // thread, which may itself be waiting for mutex_. Without a frame the request is kept for
    // createFrame().
    if (const HWND window = frame())
        place(window, request);
}

int WindowShell::setExitBehaviour(int behaviour)
{
    const std::lock_guard lock(mutex_);
    const int previous = exitBehaviour_;
    // A value out of range changes nothing, and the caller still learns the current setting.
    if (behaviour >= platform::EXIT_ASK && behaviour <= platform::EXIT_KEEP_OPEN)
        exitBehaviour_ = behaviour;
    return previous;
}

platform::WindowHandle WindowShell::frameWindow() { return frame(); }

int WindowShell::messageBox(const std::string& text, const std::string& title, unsigned style)
{
    // While silent the answer is 0, the same as for a box that could not be shown.
    return silent_ ? 0 : showMessageBox(frame(), text, title, style);
}

void WindowShell::runOnMainThread(const std::function<void()>& task)
{
    if (GetCurrentThreadId() == mainThread_)
        task();
    else if (const HWND window = frame())
        SendMessageW(window, WM_RUN_TASK, 0, reinterpret_cast<LPARAM>(&task));
}

void WindowShell::stop(int exitStatus)
{
    // Only records the status; it takes effect once the program's thread has ended.
    const std::lock_guard lock(mutex_);
    stopStatus_ = exitStatus;
}

bool WindowShell::createFrame()
{
    WNDCLASSEXW frameClass{};
    frameClass.cbSize = sizeof frameClass;
    frameClass.lpfnWndProc = frameProcedure;
    frameClass.hInstance = instance_;
    frameClass.hIcon = icon(instance_, SM_CXICON, SM_CYICON);
    frameClass.hIconSm = icon(instance_, SM_CXSMICON, SM_CYSMICON);
    frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    frameClass.lpszClassName = FRAME_CLASS;
    frameClass_ = RegisterClassExW(&frameClass);
    if (frameClass_ == 0)
        return false;

    platform::PlacementRequest request;
    {
        const std::lock_guard lock(mutex_);
        request = placement_.value_or(platform::PlacementRequest{});
    }
    // Kind 4 is the one that carries its own position and size; for the others the system chooses,
    // and place() sets the state.
    const bool sized = request.kind == 4;
    // The system holds a window with a caption to its own smallest size.
    const HWND window = CreateWindowExW(0, FRAME_CLASS, shown(platform::MESSAGE_TITLE).c_str(), WS_OVERLAPPEDWINDOW,
                                        sized ? request.x : CW_USEDEFAULT, sized ? request.y : CW_USEDEFAULT,
                                        sized ? request.width : CW_USEDEFAULT, sized ? request.height : CW_USEDEFAULT,
                                        nullptr, nullptr, instance_, this);
    if (!window)
        return false;
    frame_ = window;
    place(window, request);
    return true;
}

void WindowShell::place(HWND window, const platform::PlacementRequest& request)
{
    switch (request.kind) {
    case 1:
        ShowWindow(window, SW_SHOWMINIMIZED);
        break;
    case 2:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case 4:
        // A minimised or maximised frame is restored first, so that the size applies to the normal
        // window.
        ShowWindow(window, SW_SHOWNORMAL);
        SetWindowPos(window, nullptr, request.x, request.y, request.width, request.height, SWP_NOZORDER);
        break;
    default:
        ShowWindow(window, SW_SHOWNORMAL);
        break;
    }
}

// Replays the held keys in typed order, or drops them when there is no window. run() fills
// heldKeys_ on the main thread without a lock, so this belongs there too.
void WindowShell::releaseKeysTo(HWND window)
{
    holdingKeys_ = false;
    if (window != nullptr) {
        for (const MSG& key : heldKeys_)
            PostMessageW(window, key.message, key.wParam, key.lParam);
    }
    heldKeys_.clear();
}

int WindowShell::run(std::function<void()> program)
{
    // Set before the thread starts, so that a close arriving early is treated as one during the
    // run.
    programRunning_ = true;
    program_ = std::thread([this, program = std::move(program)] {
        {
            // The inner scope makes the apartment close and the input detach, in that order,
            // before the end is announced.
            const SharedInput input(mainThread_);
            const Apartment apartment;
            program();
        }
        // Posted and not sent: programEnded() joins this thread, and a sent message would leave
        // each waiting for the other.
        PostMessageW(frame(), WM_PROGRAM_ENDED, 0, 0);
    });
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Holding comes before translation and routing, so the characters are made only when the
        // keys are replayed. Esc isn't held and can still reach the progress window.
        if (holdingKeys_ && isTypedKey(message)) {
            heldKeys_.push_back(message);
            continue;
        }
        // Turns Enter, Esc and Tab into dialog commands for the window that has the keys, for
        // instance Esc into the IDCANCEL that the progress window takes as a stop.
        if (keyWindow_ && IsDialogMessageW(keyWindow_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return exitStatus_;
}

LRESULT CALLBACK WindowShell::frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* shell = reinterpret_cast<WindowShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return shell ? shell->handle(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WindowShell::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        frameClosed();
        return 0;
    case WM_PROGRAM_ENDED:
        programEnded();
        return 0;
    case WM_RUN_TASK:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(exitStatus_);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void WindowShell::frameClosed()
{
    // The program is over and the frame was left open, so this close ends the process with the
    // recorded status. After stop(3) and EXIT_KEEP_OPEN, for example, it ends with 3.
    if (!programRunning_) {
        std::optional<int> status;
        {
            const std::lock_guard lock(mutex_);
            status = stopStatus_;
        }
        end(status.value_or(0));
        return;
    }
    // A second close during the run finds the flag set, so the handlers run once.
    if (closing_.exchange(true))
        return;
    silent_ = true;
    for (const auto& handler : closingHandlers_)
        handler();
    // silent_ is read again because a handler may have lifted it to let a report through; then the
    // frame stays visible. Hiding doesn't end anything: the loop goes on until the program's
    // thread is done.
    if (silent_)
        ShowWindow(frame(), SW_HIDE);
}

void WindowShell::programEnded()
{
    // The thread has posted its last message and has only to return, so this wait is short.
    program_.join();
    programRunning_ = false;
    int behaviour = platform::EXIT_ASK;
    int status = 0;
    {
        // The settings are copied so that the question below is asked without holding the lock.
        const std::lock_guard lock(mutex_);
        behaviour = exitBehaviour_;
        status = stopStatus_.value_or(0);
    }
    // Someone who closed the frame during the run isn't asked again, and the exit status is 0
    // whatever stop() recorded.
    if (closing()) {
        end(0);
        return;
    }
    switch (behaviour) {
    case platform::EXIT_KEEP_OPEN:
        return;
    case platform::EXIT_ASK:
        if (showMessageBox(frame(), platform::CLOSE_WINDOW_QUESTION, platform::MESSAGE_TITLE,
                           MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            return;
        break;
    default:
        break;
    }
    end(status);
}

void WindowShell::end(int exitStatus)
{
    // Set before the frame goes, because WM_DESTROY is handled inside DestroyWindow and posts this
    // value. With no frame there is no WM_DESTROY, so the quit is posted directly.
    exitStatus_ = exitStatus;
    if (const HWND window = frame_.exchange(nullptr))
        DestroyWindow(window);
    else
        PostQuitMessage(exitStatus);
}

}  // namespace platform::win32
