/*
 * Finds the program's windows on an X display and sends them keys and close requests, holding no
 * state but the connection passed in. Most queries go through a small property reader, and the
 * window manager's announcement on the root window decides both where windows are looked for and
 * how a close is asked. Windows can vanish between being listed and being queried, and Xlib's
 * default handler ends the process on such an error, so a caller polling here needs an error
 * handler that returns.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <strings.h>

#include <chrono>
#include <thread>

namespace xcheck {
namespace {

// Lets unique_ptr release what Xlib allocates, which has to go back through XFree, on every return
// path.
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

// Either half of WM_CLASS may match, in any letter case; a window without the property is not the
// program's.
bool isTheProgram(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    // Xlib allocates the two strings separately, so each gets its own owner.
    const std::unique_ptr<char, XFreer> name(hint.res_name);
    const std::unique_ptr<char, XFreer> windowClass(hint.res_class);
    return (name && strcasecmp(name.get(), "quorvex") == 0)
           || (windowClass && strcasecmp(windowClass.get(), "quorvex") == 0);
}

// A property of the window, as items of its format; empty when it has none.
template <class Item>
std::vector<Item> property(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 4096 counts 32-bit units: at most 4096 windows or 16384 bytes of title. A
    // property of another type comes back with a count of 0, so it also ends as an empty vector.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data)
            != Success
        || !data)
        return {};
    const std::unique_ptr<unsigned char, XFreer> owned(data);
    // Xlib hands over format 32 items as longs, whatever their size on the wire, which is why
    // Window fits as Item there and char fits format 8.
    const auto* items = reinterpret_cast<const Item*>(data);
    return std::vector<Item>(items, items + count);
}

std::string title(Display* display, Window window)
{
    const std::vector<char> text =
        property<char>(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    return std::string(text.begin(), text.end());
}

// The window manager's list of the windows it manages.
std::vector<Window> clientList(Display* display)
{
    return property<Window>(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
}

// Without a window manager nothing puts top-level windows into frames, so they are direct children
// of the root.
std::vector<Window> rootChildren(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return {};
    const std::unique_ptr<Window, XFreer> owned(children);
    return std::vector<Window>(children, children + count);
}

}  // namespace

bool windowManagerRunning(Display* display)
{
    // The property holds a single window id, so one item means a manager has announced itself.
    return property<Window>(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

std::vector<ProgramWindow> programWindows(Display* display)
{
    const std::vector<Window> candidates = windowManagerRunning(display) ? clientList(display) : rootChildren(display);
    std::vector<ProgramWindow> found;
    for (const Window window : candidates) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable
            || !isTheProgram(display, window))
            continue;
        // Only the presence of the transient hint counts; which window it names is not used.
        Window owner = 0;
        found.push_back({window, title(display, window), XGetTransientForHint(display, window, &owner) != 0});
    }
    return found;
}

void screenPosition(Display* display, Window window, int& x, int& y)
{
    // Translating the window's own (0,0) to root coordinates holds even inside a manager's frame,
    // where the window's stored position is relative to that frame.
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

bool hasKeyboardFocus(Display* display, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Climbs from the focus towards the root: with the focus on a text field inside a dialog, the
    // dialog is met on the way up. No focus, PointerRoot or the root itself gives false.
    const Window root = DefaultRootWindow(display);
    // The focus may stand on a window inside it.
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == window)
            return true;
        Window rootFound = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &rootFound, &parent, &children, &count))
            return false;
        // Only the parent is wanted, but the list of children comes with it and must be freed.
        const std::unique_ptr<Window, XFreer> owned(children);
        focus = parent;
    }
    return false;
}

bool reachesKeyboardFocus(Display* display, Window window)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The focus is tested before the clock, so one that arrives during the last sleep still
    // counts.
    while (!hasKeyboardFocus(display, window)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void sendKey(Display* display, Window window, unsigned long keySymbol, unsigned modifiers)
{
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    // No Shift key is pressed; the modifier exists only in this state field, for the press and the
    // release alike.
    key.state = modifiers;
    key.keycode = XKeysymToKeycode(display, keySymbol);
    key.same_screen = True;
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
    }
    // Callers may just sleep next, and unflushed events would stay in Xlib's buffer meanwhile.
    XFlush(display);
}

void requestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    event.xclient.window = window;
    if (windowManagerRunning(display)) {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from a pager or taskbar, that is from the person
        // The manager listens on the root through these masks, so the message goes there and its
        // window field names the one to close.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty mask the server delivers the event to the client that created the window.
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XFlush(display);
}

}  // namespace xcheck
