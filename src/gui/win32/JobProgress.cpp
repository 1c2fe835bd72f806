/*
 * Carries the progress of a job or search from the program's thread to a window that lives on the
 * main thread. Events arrive on the program's thread and hand their window work to the shell as
 * tasks that block until done, so window_ and path_ are touched on the main thread alone. Between
 * events the window's own timer calls refresh(), which shows nothing until windowDue() agrees.
 */
#include "gui/win32/JobProgress.h"

#include "gui/win32/ShownText.h"
#include "gui/win32/WindowShell.h"

namespace platform::win32 {

namespace {

// How often a search lets the program's thread repaint its windows, at most.
constexpr std::chrono::milliseconds REPAINT_EVERY(50);

// The program's thread paints what it owns that needs it; no other message is taken.
void repaintOwnWindows()
{
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < REPAINT_EVERY)
        return;
    last = now;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageW(&message);
}

}  // namespace

JobProgress::JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter,
                         std::chrono::milliseconds searchShowAfter)
    : ShownJobProgress(showAfter, searchShowAfter), shell_(shell)
{
    shell_.onClosing([this] {
        if (stopForClosing())
            shell_.keepReporting();  // its report comes before the program ends
    });
}

void JobProgress::tableStarted(int number, int count, const std::string& path)
{
    tableBegins();
    const std::wstring shownPath = shown(path);
    shell_.runOnMainThread([&] {
        // The window is made only when this reports true, yet the code below uses window_
        // unchecked, so that has to happen for a job's first table.
        if (tableTakenIn(number, count)) {
            makeWindow();
            // A new window starts with a live button, so a stop asked for earlier has to be shown
            // on it again.
            if (stop_)
                window_->stopping();
        }
        // A visible window picks the new path up at its next tick, so a run of quick tables
        // doesn't redraw it for each one.
        path_ = shownPath;
        if (!IsWindowVisible(window_->handle()))
            refresh();
    });
}

void JobProgress::jobEnded()
{
    shell_.runOnMainThread([this] {
        jobOver();
        // Keys are routed away before the window goes, so the shell's loop isn't left with a
        // destroyed handle.
        shell_.routeKeysTo(nullptr);
        window_.reset();
    });
}

void JobProgress::tablesFound(int count)
{
    if (searchCounted(count)) {
        shell_.runOnMainThread([this] {
            searchTakenIn();
            makeWindow();
            refresh();
        });
    }
    repaintOwnWindows();
}

void JobProgress::searchEnded()
{
    if (!searchHeardEnded())
        return;
    shell_.runOnMainThread([this] {
        searchOver();
        shell_.routeKeysTo(nullptr);
        window_.reset();
    });
}

void JobProgress::makeWindow()
{
    window_ = std::make_unique<ProgressWindow>(
        shell_.frame(), [this] { requestStop(); }, [this] { refresh(); });
    shell_.routeKeysTo(window_->handle());
}

void JobProgress::stopShown()
{
    if (window_)
        window_->stopping();
}

void JobProgress::refresh()
{
    if (window_ && windowDue())
        presentOn(*window_, path_);
}

}  // namespace platform::win32
