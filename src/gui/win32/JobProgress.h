// Job progress on Win32: the progress window, fed from the program's thread, and the stop that
// the person asks for with «Остановить» or by closing the frame.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "gui/ShownJobProgress.h"
#include "gui/win32/ProgressWindow.h"

namespace platform::win32 {

class WindowShell;

class JobProgress final : public platform::ShownJobProgress {
public:
    // On the main thread, before the shell runs.
    explicit JobProgress(WindowShell& shell, std::chrono::milliseconds showAfter = std::chrono::milliseconds(500),
                         std::chrono::milliseconds searchShowAfter = std::chrono::milliseconds(500));

    // Program's thread: these wait for the main thread to take them in (of a search's counts,
    // the first only). While a search runs, the windows of the program's thread (the start
    // dialog) are repainted as they need, between its counts.
    void tableStarted(int number, int count, const std::string& path) override;
    void jobEnded() override;
    void tablesFound(int count) override;
    void searchEnded() override;

private:
    // Main thread.
    void stopShown() override;
    void refresh();
    // Main thread: a window for the job or the search, hidden, that takes the keyboard.
    void makeWindow();

    WindowShell& shell_;
    // Main thread. The window is made, hidden, when a job starts and shown once it is due.
    std::wstring path_;
    std::unique_ptr<ProgressWindow> window_;
};

}  // namespace platform::win32
