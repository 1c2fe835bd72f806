// What the desktop test does to another program's windows, as a person would: find them, read
// them, click their controls and press keys, waiting for each with a time limit.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace gui_test {

// A failed check; its text says what was expected and what was found.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using namespace std::chrono_literals;
// Long enough for a machine under load; a failing wait costs this once.
constexpr std::chrono::milliseconds PATIENCE = 60s;

// Polls the probe until it gives a window (or true), or fails after the time limit naming `what`.
HWND waitForWindow(const std::string& what, const std::function<HWND()>& probe,
                   std::chrono::milliseconds limit = PATIENCE);
void waitUntil(const std::string& what, const std::function<bool()>& probe, std::chrono::milliseconds limit = PATIENCE);

// Visible top-level windows of the process, of the window class, whose title is `title`.
std::vector<HWND> windowsOf(DWORD processId, const std::wstring& windowClass, const std::wstring& title);
// All its visible top-level windows.
std::vector<HWND> windowsOf(DWORD processId);
// The same of any process, whose title contains `part`.
HWND windowTitled(const std::wstring& windowClass, const std::wstring& part);

std::wstring className(HWND window);
// Every visible top-level window of every process, by class, title and process: for a failure's
// message when an expected window never came.
std::string visibleWindows();
std::wstring textOf(HWND window);
// The first descendant of the window class (recursively), or null.
HWND descendant(HWND window, const std::wstring& windowClass);

HWND control(HWND dialog, int id);
// Clicks a button the way its own mouse handling does, queued for the dialog's thread.
void click(HWND button);
// A key pressed and let go where the dialog's thread has its focus.
void pressKey(HWND dialog, WORD key);
// A key typed on the keyboard, with the modifier keys (VK_SHIFT, VK_CONTROL) held down: it goes
// where the system sends the keyboard's input, to the foreground window's focus.
void typeKey(WORD key, std::initializer_list<WORD> held = {});
// The text typed on the keyboard, character by character.
void typeText(const std::wstring& text);
// The control with the keyboard focus of the window's thread, or null.
HWND focusOf(HWND window);
// The foreground window and where its keyboard focus is, for a failure's message.
std::string keyboardFocus();
void setText(HWND window, const std::wstring& text);
bool checked(HWND button);

}  // namespace gui_test
