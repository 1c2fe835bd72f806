// Job progress on Qt: the progress window, fed from the program's thread, and the stop that the
// person asks for with «Остановить» or by closing the frame.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>

#include "platform/Platform.h"
#include "platform/qt/ProgressWindow.h"

namespace platform::qt {

class WindowShell;

class JobProgress final : public QObject, public platform::JobProgress {
public:
    // On the GUI thread. The window comes up once a job has run for `showAfter`, so that a
    // short job shows nothing at all.
    explicit JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
    ~JobProgress() override;
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // Program's thread. tableStarted and jobEnded wait for the GUI thread to take them in;
    // tableAdvanced and stopRequested never wait.
    void tableStarted(int number, int count, const std::string& path) override;
    void tableAdvanced(std::uint64_t done, std::uint64_t total) override;
    bool stopRequested() override { return stop_; }
    void jobEnded() override;

    // GUI thread: the window while it is up, or null.
    ProgressWindow* window() const { return window_.get(); }

private:
    void requestStop();
    void refresh();

    WindowShell& shell_;
    std::chrono::milliseconds showAfter_;
    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<std::uint64_t> total_ = 0;

    // GUI thread.
    bool underway_ = false;
    int number_ = 0;
    int count_ = 0;
    QString path_;
    QElapsedTimer running_;
    QTimer ticker_;
    std::unique_ptr<ProgressWindow> window_;
};

}  // namespace platform::qt
