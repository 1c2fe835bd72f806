/*
 * Builds and drives a small popup that shows progress and passes on the wish to stop. The
 * constructor registers the class, creates the window hidden, lays out its controls from measured
 * letter sizes and starts a timer. From then on the timer calls tick_, whose owner answers with
 * present() or presentSearch(); the first of these also places and shows the window. Button, key
 * and close messages end in stop_, which leaves the window standing until its owner destroys it.
 * If creation fails, window_ stays null and the public calls do nothing.
 */
#include "gui/win32/ProgressWindow.h"

#include <commctrl.h>

#include "gui/ProgressTexts.h"
#include "gui/win32/ShownText.h"

namespace platform::win32 {
namespace {

constexpr UINT_PTR TICK_TIMER = 1;
constexpr UINT TICK_MILLISECONDS = 100;

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

// The window class and the bar's, registered once for the process.
bool registerClasses(WNDPROC procedure)
{
    // The static runs its initialiser once, so the procedure of the first call is the one
    // registered, and a failure is remembered as well.
    static const bool registered = [procedure] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = programInstance();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = ProgressWindow::WINDOW_CLASS;
        // A class that already exists under this name counts as success.
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// The font of the system's message boxes, which dialogs of this system use too.
HFONT messageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Without a font the controls keep their default one, and measure() uses the font already in
    // the device context.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The defaults stand in for whatever measure() can't find out.
struct Letters {
    int width = 7;
    int height = 16;
    int stopWidth = 80;  // the stop button's text
};

Letters measure(HWND window, HFONT font)
{
    Letters letters;
    const HDC context = GetDC(window);
    if (!context)
        return letters;
    const HGDIOBJ previous = font ? SelectObject(context, font) : nullptr;
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(context, &metrics)) {
        letters.width = metrics.tmAveCharWidth;
        letters.height = metrics.tmHeight;
    }
    const std::wstring stop = shown(progress_window::STOP);
    SIZE extent{};
    if (GetTextExtentPoint32W(context, stop.c_str(), static_cast<int>(stop.size()), &extent))
        letters.stopWidth = extent.cx;
    // The font must be out of the context before the context is released, since the window's owner
    // deletes the font later.
    if (previous)
        SelectObject(context, previous);
    ReleaseDC(window, context);
    return letters;
}

}  // namespace

ProgressWindow::ProgressWindow(HWND owner, std::function<void()> stop, std::function<void()> tick)
    : owner_(owner), stop_(std::move(stop)), tick_(std::move(tick)), font_(messageFont())
{
    if (!registerClasses(procedure))
        return;
    // WM_NCCREATE and other messages arrive during this call, while window_ is still null; that is
    // why handle() is given the window as a parameter.
    window_ = CreateWindowExW(0, WINDOW_CLASS, shown(progress_window::TITLE).c_str(), WS_POPUP | WS_DLGFRAME, 0, 0, 0,
                              0, owner, nullptr, programInstance(), this);
    if (!window_)
        return;
    layOut();
    SetTimer(window_, TICK_TIMER, TICK_MILLISECONDS, nullptr);
}

ProgressWindow::~ProgressWindow()
{
    if (!window_)
        return;
    KillTimer(window_, TICK_TIMER);
    // With the pointer cleared, messages sent during destruction go to DefWindowProcW and not to a
    // half-destroyed object. The font is a member, so it is deleted after this body, when the
    // controls using it are gone.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

// Stacks the controls downwards with y as the running top edge, then fits the window around them.
// With the fallback letters (7 by 16, stop text 80) the margin is 14 and the button 108 by 28; the
// rows start at 14, 38, 62 and 94, and the client area ends up 136 high.
void ProgressWindow::layOut()
{
    const Letters letters = measure(window_, font_.get());
    const int margin = letters.width * 2;
    const int width = letters.width * progress_window::WIDTH_IN_LETTERS;
    const int inner = width - 2 * margin;
    const int line = letters.height;
    const int buttonHeight = line * 7 / 4;
    const int buttonWidth = letters.stopWidth + letters.width * 4;
    int y = margin;
    auto add = [&](const wchar_t* controlClass, int id, DWORD style, int x, int top, int w, int h,
                   const std::wstring& text = std::wstring()) {
        const HWND control = CreateWindowExW(0, controlClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, top, w, h,
                                             window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                             programInstance(), nullptr);
        if (control && font_)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    };
    add(L"STATIC", COUNT_TEXT, SS_LEFT | SS_NOPREFIX, margin, y, inner, line);
    y += line + line / 2;
    add(L"STATIC", TABLE_TEXT, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, margin, y, inner, line);
    y += line + line / 2;
    add(PROGRESS_CLASSW, BAR, PBS_SMOOTH, margin, y, inner, line);
    SendDlgItemMessageW(window_, BAR, PBM_SETRANGE32, 0, progress_window::BAR_STEPS);
    y += line + line;
    // The note is centred on the button's height: with a line of 16 and a button of 28 it sits 6
    // lower than the button's top.
    add(L"STATIC", NOTE_TEXT, SS_LEFT | SS_NOPREFIX, margin, y + (buttonHeight - line) / 2,
        inner - buttonWidth - margin, line);
    add(L"BUTTON", STOP_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, margin + inner - buttonWidth, y, buttonWidth,
        buttonHeight, shown(progress_window::STOP));
    y += buttonHeight + margin;

    // width and y are client sizes; the frame's borders have to be added, or the lowest row would
    // be cut.
    RECT frame{0, 0, width, y};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ProgressWindow::setText(int control, const std::wstring& text)
{
    wchar_t standing[512];
    // The buffer holds 511 characters and the NUL, so the text is compared over the same length;
    // otherwise a longer one would never match its cut copy and would be redrawn at each tick. An
    // empty control reads as 0 and is set regardless.
    if (GetDlgItemTextW(window_, control, standing, 512) == 0 || text.compare(0, 511, standing) != 0)
        SetDlgItemTextW(window_, control, text.c_str());
}

void ProgressWindow::present(int number, int count, const std::wstring& path, int barPosition)
{
    if (!window_)
        return;
    setText(COUNT_TEXT, shown(progress_window::countText(number, count)));
    setText(TABLE_TEXT, path);
    if (SendDlgItemMessageW(window_, BAR, PBM_GETPOS, 0, 0) != barPosition)
        SendDlgItemMessageW(window_, BAR, PBM_SETPOS, static_cast<WPARAM>(barPosition), 0);
    showAtOwner();
}

void ProgressWindow::presentSearch(int found)
{
    if (!window_)
        return;
    setText(COUNT_TEXT, shown(progress_window::searchText(found)));
    showAtOwner();
}

void ProgressWindow::showAtOwner()
{
    // Placing and focusing happen only on the way from hidden to visible, so later updates don't
    // pull the window back or take the keyboard again.
    if (IsWindowVisible(window_))
        return;
    // Without an owner the window goes to the screen's origin.
    POINT client{0, 0};
    if (owner_)
        ClientToScreen(owner_, &client);
    SetWindowPos(window_, HWND_TOP, client.x, client.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // It takes the keyboard from the dialog that stood there: Enter and Esc stop the job.
    SetForegroundWindow(window_);
    SetFocus(GetDlgItem(window_, STOP_BUTTON));
    // The next update a whole tick from now.
    SetTimer(window_, TICK_TIMER, TICK_MILLISECONDS, nullptr);
}

void ProgressWindow::stopping()
{
    if (!window_)
        return;
    EnableWindow(GetDlgItem(window_, STOP_BUTTON), FALSE);
    SetDlgItemTextW(window_, NOTE_TEXT, shown(progress_window::STOPPING).c_str());
}

LRESULT CALLBACK ProgressWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object's pointer comes with the creation data and is stored here; messages before that
    // find none and get default handling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* progress = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return progress ? progress->handle(window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ProgressWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // BN_CLICKED is 0, which is also the high word of the commands the dialog manager makes from
    // Enter and Esc, so one test covers them all.
    case WM_COMMAND:
        // The button, and Enter and Esc through the dialog manager.
        if (HIWORD(wParam) == BN_CLICKED
            && (LOWORD(wParam) == STOP_BUTTON || LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            stop_();
            return 0;
        }
        break;
    // Returning without the default handling keeps the window alive; DefWindowProcW would destroy
    // it under its owner. Nothing here counts the requests, so stop_ can be called more than once.
    case WM_CLOSE:
        stop_();
        return 0;
    case WM_TIMER:
        if (wParam == TICK_TIMER) {
            tick_();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::win32
