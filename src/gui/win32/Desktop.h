// The desktop program's platform on Win32: the window shell, dialog service, open-file dialog
// and job progress, installed for the routines for the life of the object.
#pragma once

#include <windows.h>

#include <functional>

#include "gui/win32/DialogService.h"
#include "gui/win32/JobProgress.h"
#include "gui/win32/OpenFileDialog.h"
#include "gui/win32/WindowShell.h"

namespace platform::win32 {

class Desktop {
public:
    // On the main thread.
    explicit Desktop(HINSTANCE instance);
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    WindowShell shell;
    DialogService dialog;
    OpenFileDialog openFileDialog{shell};
    JobProgress progress{shell};

private:
    const platform::InstalledServices installed_{
        {.shell = &shell, .dialog = &dialog, .openFileDialog = &openFileDialog, .progress = &progress}};
};

// The shell's life: calls the start-up hook (false: a start-up error, exit status 1), creates
// the frame, runs the program on its own thread, and returns the process's exit status.
int runDesktop(HINSTANCE instance, const std::function<bool()>& startup, std::function<void()> program);

}  // namespace platform::win32
