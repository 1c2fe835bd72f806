// Job progress on Qt: the progress window, fed from the program's thread, and the stop that the
// person asks for with «Остановить» or by closing the frame.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

#include "gui/ShownJobProgress.h"
#include "gui/qt/ProgressWindow.h"

namespace platform::qt {

class WindowShell;

class JobProgress final : public QObject, public platform::ShownJobProgress {
public:
    // On the GUI thread.
    explicit JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter = std::chrono::milliseconds(500),
                         std::chrono::milliseconds searchShowAfter = std::chrono::milliseconds(500));

    // Program's thread: these wait for the GUI thread to take them in (of a search's counts, the
    // first only).
    void tableStarted(int number, int count, const std::string& path) override;
    void jobEnded() override;
    void tablesFound(int count) override;
    void searchEnded() override;

    // GUI thread: Esc pressed where the search began (the start dialog) stops it as Esc in its
    // window does; nothing when no search runs.
    void stopSearch();

    // GUI thread: the window while it is up, or null.
    ProgressWindow* window() const { return window_.get(); }

private:
    void stopShown() override;
    void refresh();

    WindowShell& shell_;

    // GUI thread.
    QString path_;
    QTimer ticker_;
    std::unique_ptr<ProgressWindow> window_;
};

}  // namespace platform::qt
