// The desktop program's platform: the Qt window shell, dialog service, open-file dialog and job
// progress, installed for the routines for the life of the object.
#pragma once

#include <functional>

#include "gui/qt/DialogService.h"
#include "gui/qt/JobProgress.h"
#include "gui/qt/OpenFileDialog.h"
#include "gui/qt/QtTexts.h"
#include "gui/qt/WindowShell.h"

namespace platform::qt {

class Desktop {
public:
    // On the GUI thread, with the application object made.
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    WindowShell shell;
    DialogService dialog{shell};
    OpenFileDialog openFileDialog{shell};
    JobProgress progress{shell};

private:
    QtTexts qtTexts_;
    const platform::InstalledServices installed_{
        {.shell = &shell, .dialog = &dialog, .openFileDialog = &openFileDialog, .progress = &progress}};
};

// The shell's life: calls the start-up hook (false: a start-up error, exit status 1), creates
// the frame, runs the program on its own thread, and returns the process's exit status.
int runDesktop(const std::function<bool()>& startup, std::function<void()> program);

}  // namespace platform::qt
