#include "gui/qt/JobProgress.h"

#include <QFile>

#include "gui/qt/GuiThread.h"
#include "gui/qt/WindowShell.h"

namespace platform::qt {
namespace {

// The window is brought up to date at most this often.
constexpr std::chrono::milliseconds TICK(100);

}  // namespace

JobProgress::JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter,
                         std::chrono::milliseconds searchShowAfter)
    : ShownJobProgress(showAfter, searchShowAfter), shell_(shell)
{
    ticker_.setInterval(TICK);
    connect(&ticker_, &QTimer::timeout, this, [this] { refresh(); });
    shell_.onClosing([this] {
        if (stopForClosing())
            shell_.keepReporting();  // its report comes before the program ends
    });
}

void JobProgress::tableStarted(int number, int count, const std::string& path)
{
    tableBegins();
    const QString shown = QFile::decodeName(path.c_str());
    runOnGuiThread([&] {
        if (tableTakenIn(number, count))
            ticker_.start();
        path_ = shown;
        if (!window_)
            refresh();
    });
}

void JobProgress::jobEnded()
{
    runOnGuiThread([this] {
        jobOver();
        ticker_.stop();
        window_.reset();
    });
}

void JobProgress::tablesFound(int count)
{
    if (!searchCounted(count))
        return;
    runOnGuiThread([this] {
        searchTakenIn();
        ticker_.start();
        refresh();
    });
}

void JobProgress::searchEnded()
{
    if (!searchHeardEnded())
        return;
    runOnGuiThread([this] {
        searchOver();
        ticker_.stop();
        window_.reset();
    });
}

void JobProgress::stopSearch()
{
    if (searching())
        requestStop();
}

void JobProgress::stopShown()
{
    if (window_)
        window_->stopping();
}

void JobProgress::refresh()
{
    if (!windowDue())
        return;
    if (!window_) {
        window_ = std::make_unique<ProgressWindow>(shell_.frame(), [this] { requestStop(); });
        if (stopToShow())
            window_->stopping();
        ticker_.start();  // the next update a whole tick from now
    }
    presentOn(*window_, path_);
}

}  // namespace platform::qt
