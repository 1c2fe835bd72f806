// The desktop program on Windows: the Win32 window shell running the job cycle.
#include <windows.h>

#include "job/Quorvex.h"
#include "gui/win32/Desktop.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return platform::win32::runDesktop(instance, INITIALSETTINGS, QUORVEX);
}
