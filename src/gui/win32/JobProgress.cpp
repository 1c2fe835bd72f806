/*
 * Hands each table from the program's thread to the main thread, which alone touches the window
 * and path_. The window is created hidden, its timer calls refresh(), and that presents it once it
 * is due; jobEnded() destroys it.
 */
#include "gui/win32/JobProgress.h"

#include "gui/win32/ShownText.h"
#include "gui/win32/WindowShell.h"

namespace platform::win32 {

JobProgress::JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter)
    : ShownJobProgress(showAfter), shell_(shell)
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
        if (tableTakenIn(number, count)) {
            window_ = std::make_unique<ProgressWindow>(
                shell_.frame(), [this] { requestStop(); }, [this] { refresh(); });
            // A stop already asked for is shown on the new window too.
            if (stop_)
                window_->stopping();
            shell_.routeKeysTo(window_->handle());
        }
        path_ = shownPath;
        // A visible window waits for its next tick, so a run of quick tables does not redraw it
        // for each one.
        if (!IsWindowVisible(window_->handle()))
            refresh();
    });
}

void JobProgress::jobEnded()
{
    shell_.runOnMainThread([this] {
        jobOver();
        shell_.routeKeysTo(nullptr);
        window_.reset();
    });
}

void JobProgress::stopShown()
{
    if (window_)
        window_->stopping();
}

void JobProgress::refresh()
{
    if (window_ && windowDue())
        window_->present(number(), count(), path_, barPosition());
}

}  // namespace platform::win32
