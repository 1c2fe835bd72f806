// What the desktop test does with the program's windows and what it checks on them.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "DesktopProgram.h"
#include "job/StartDialog.h"  // the start dialog's control ids

namespace gui_test {

void expect(bool holds, const std::string& what);
void expectText(HWND window, const std::wstring& expected, const std::string& what);
// Waits for a text the program sets, and says what stood there when it never came.
void waitForText(HWND window, const std::wstring& expected, const std::string& what);
void expectOwnedByFrame(const DesktopProgram& program, HWND window, const std::string& what);

// The frame at the top-left corner of the screen, the dialog's client area at the top-left of
// the frame's.
void expectPlacement(HWND frame, HWND dialog);
// The dialog as every job starts it: the direction and mode given, an empty pick.
void expectShowing(HWND dialog, int direction, int mode, const std::string& when);
// The path display draws its path on one line, shortened in the middle (SS_PATHELLIPSIS), with
// no letter taken for a shortcut.
void expectPathDisplay(HWND dialog);
// Clicks the radio button and waits until it is the selected one of its pair.
void select(HWND dialog, int radio, int other);

// Waits for the program's message box, checks its text, answers with the button.
void answerMessageBox(const DesktopProgram& program, const std::wstring& expected, int button);

// The program's open-file dialog with the title, once it shows the one filter entry.
HWND picker(const DesktopProgram& program, const std::wstring& title, const std::wstring& filter);
// Its file-name box.
HWND nameBox(HWND picker);
// The edit control the name is typed into, and what is selected there (first and past-the-last
// character).
HWND nameEdit(HWND picker);
std::pair<DWORD, DWORD> selection(HWND edit);
// The folder it shows.
HWND shownFolder(HWND picker);
// Presses its button (IDOK or IDCANCEL) and waits until it has closed.
void close(HWND picker, int button);

}  // namespace gui_test
