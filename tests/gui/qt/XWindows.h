// What the X checks need of an X display: the program's windows, as found with or without a
// window manager, and keys and close requests sent to them as a person's would come.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace xcheck {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

struct ProgramWindow {
    Window window = 0;
    std::string title;
    bool transient = false;  // owned by another window: a dialog or a message box
};

// A window manager has announced itself on the display.
bool windowManagerRunning(Display* display);
// The program's (class "quorvex") top-level windows that are on screen: the window manager's
// client list where there is one, else the root window's children.
std::vector<ProgramWindow> programWindows(Display* display);
// Where the window's top-left corner is on the screen.
void screenPosition(Display* display, Window window, int& x, int& y);
// The X server's keyboard focus is on the window or on one inside it.
bool hasKeyboardFocus(Display* display, Window window);
// The same, looked at every 20 ms until it holds or a minute has passed.
bool reachesKeyboardFocus(Display* display, Window window);
// A key press and release, with the modifiers given (ShiftMask), as the window would get them.
void sendKey(Display* display, Window window, unsigned long keySymbol, unsigned modifiers = 0);
// Asks the window manager to close the window, as its close box does; without one, tells the
// window itself.
void requestClose(Display* display, Window window);

}  // namespace xcheck
