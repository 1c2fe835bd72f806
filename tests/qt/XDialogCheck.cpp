// Watches an X display for the desktop program's start dialog: checks that it comes up at the
// top-left of the screen, over the frame, and sends it Esc as a person would press it.
// Exit status 0 when all of that went as it should.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>
#include <thread>

namespace {

// std::unique_ptr calls its deleter only for a non-null pointer, so a display that failed to open
// is not closed.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

// Zero is no valid window ID in X and stands for "not found".
struct ProgramWindows {
    Window frame = 0;
    Window dialog = 0;
};

bool isTheProgram(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    // Xlib allocates both strings and leaves them to the caller to free. Either may be null, hence
    // the tests below.
    const std::unique_ptr<char, XFreer> name(hint.res_name);
    const std::unique_ptr<char, XFreer> windowClass(hint.res_class);
    return (name && strcasecmp(name.get(), "quorvex") == 0) ||
           (windowClass && strcasecmp(windowClass.get(), "quorvex") == 0);
}

// The program's mapped top-level windows: the frame, and the dialog that stands over it.
ProgramWindows findWindows(Display* display)
{
    ProgramWindows found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are listed, not windows nested deeper. On failure both
    // fields stay 0, which main() takes as "not yet" and tries again.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    const std::unique_ptr<Window, XFreer> owned(children);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            !isTheProgram(display, children[i]))
            continue;
        Window owner = 0;
        // A dialog names the window it belongs to in its transient-for hint, and the frame has
        // none. Children come from bottom to top, so among several matches the topmost is kept.
        if (XGetTransientForHint(display, children[i], &owner))
            found.dialog = children[i];
        else
            found.frame = children[i];
    }
    return found;
}

void sendKey(Display* display, Window window, KeySym symbol)
{
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.keycode = XKeysymToKeycode(display, symbol);
    key.same_screen = True;
    // A key press is a pair of events, and each is sent with the mask that matches its type.
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
    }
    // Xlib collects requests in a buffer; this sends them on.
    XFlush(display);
}

}  // namespace

int main()
{
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // A steady clock, so that setting the system time cannot stretch or cut the 60 seconds.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ProgramWindows windows;
    // The result is kept as well as tested, so after the loop windows holds the frame from the
    // same look, or 0 if there was none.
    while (!(windows = findWindows(display.get())).dialog) {
        if (std::chrono::steady_clock::now() > patience) {
            std::fprintf(stderr, "the start dialog did not come up\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not 0, so coordinates that were never filled in cannot pass for the top-left corner.
    int x = -1;
    int y = -1;
    Window child = 0;
    // Turns the dialog's own corner (0,0) into screen coordinates; a position taken from its
    // attributes would be relative to its parent.
    XTranslateCoordinates(display.get(), windows.dialog, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    std::printf("start dialog at %d,%d\n", x, y);
    bool placed = x == 0 && y == 0;
    if (windows.frame) {
        int frameX = -1;
        int frameY = -1;
        XTranslateCoordinates(display.get(), windows.frame, DefaultRootWindow(display.get()), 0, 0, &frameX, &frameY,
                              &child);
        std::printf("frame at %d,%d\n", frameX, frameY);
        placed = placed && frameX == 0 && frameY == 0;
    }
    // Esc is sent even when the placement is wrong, and only the exit status tells the difference.
    sendKey(display.get(), windows.dialog, XK_Escape);
    return placed ? 0 : 1;
}
