// Message boxes on Win32: MessageBoxW, task-modal unless system-modal is asked for, in the
// foreground.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Shows the box owned by `owner` on the calling thread and returns the button pressed, or 0
// when it cannot be shown. The text's lines are separated by CR LF.
int showMessageBox(HWND owner, const std::string& text, const std::string& title, unsigned style);

}  // namespace platform::win32
