// Watches an X display for the desktop program's start dialog: checks that it comes up at the
// top-left of the screen, over the frame, with the keyboard focus, and sends it Esc as a person would
// press it.
// Exit status 0 when all of that went as it should.
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "XWindows.h"

int main()
{
    const xcheck::DisplayConnection display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Window dialog = 0;
    Window frame = 0;
    while (!dialog) {
        if (std::chrono::steady_clock::now() > patience) {
            std::fprintf(stderr, "the start dialog did not come up\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const xcheck::ProgramWindow& window : xcheck::programWindows(display.get()))
            (window.transient ? dialog : frame) = window.window;
    }
    int x = -1;
    int y = -1;
    xcheck::screenPosition(display.get(), dialog, x, y);
    std::printf("start dialog at %d,%d\n", x, y);
    bool placed = x == 0 && y == 0;
    if (frame) {
        int frameX = -1;
        int frameY = -1;
        xcheck::screenPosition(display.get(), frame, frameX, frameY);
        std::printf("frame at %d,%d\n", frameX, frameY);
        placed = placed && frameX == 0 && frameY == 0;
    }
    // It takes the keyboard as it comes up.
    const bool focused = xcheck::reachesKeyboardFocus(display.get(), dialog);
    std::printf("start dialog %s the keyboard focus\n", focused ? "has" : "does not have");
    xcheck::sendKey(display.get(), dialog, XK_Escape);
    return placed && focused ? 0 : 1;
}
