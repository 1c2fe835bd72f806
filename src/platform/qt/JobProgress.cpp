#include "platform/qt/JobProgress.h"

#include <QFile>

#include "platform/qt/GuiThread.h"
#include "platform/qt/WindowShell.h"

namespace platform::qt {
namespace {

// The window is brought up to date at most this often.
constexpr std::chrono::milliseconds TICK(100);

}  // namespace

JobProgress::JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter)
    : shell_(shell), showAfter_(showAfter)
{
    ticker_.setInterval(TICK);
    connect(&ticker_, &QTimer::timeout, this, [this] { refresh(); });
    // Closing the frame stops the job under way, or the one about to start, after its current
    // table; a job under way is still reported before the program ends.
    shell_.onClosing([this] {
        if (underway_)
            shell_.keepReporting();
        requestStop();
    });
}

JobProgress::~JobProgress() = default;

void JobProgress::tableStarted(int number, int count, const std::string& path)
{
    done_ = 0;
    total_ = 0;
    const QString shown = QFile::decodeName(path.c_str());
    runOnGuiThread([&] {
        if (!underway_) {
            underway_ = true;
            running_.start();
            ticker_.start();
        }
        number_ = number;
        count_ = count;
        path_ = shown;
        if (!window_ && running_.elapsed() >= showAfter_.count())
            refresh();
    });
}

void JobProgress::tableAdvanced(std::uint64_t done, std::uint64_t total)
{
    done_ = done;
    total_ = total;
}

void JobProgress::jobEnded()
{
    runOnGuiThread([this] {
        underway_ = false;
        ticker_.stop();
        window_.reset();
        stop_ = false;
    });
}

void JobProgress::requestStop()
{
    stop_ = true;
    if (window_)
        window_->stopping();
}

void JobProgress::refresh()
{
    if (!underway_ || running_.elapsed() < showAfter_.count())
        return;
    if (!window_) {
        window_ = std::make_unique<ProgressWindow>(shell_.frame(), [this] { requestStop(); });
        if (stop_)
            window_->stopping();
        ticker_.start();  // the next update a whole tick from now
    }
    const std::uint64_t total = total_;
    const double table = total > 0 ? std::min(1.0, static_cast<double>(done_) / static_cast<double>(total)) : 0.0;
    const double fraction = count_ > 0 ? (number_ - 1 + table) / count_ : 0.0;
    window_->present(number_, count_, path_, fraction);
}

}  // namespace platform::qt
