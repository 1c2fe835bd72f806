/*
 * Finds the program's windows and controls, acts on them and reports what does not hold by
 * throwing Failure. The one-shot checks go through expect and read a window once, so they suit
 * state that has already settled. What the program changes in its own time is polled with
 * waitUntil instead. The helpers that press something therefore wait for its visible effect before
 * they return, and a caller can go on to the next step at once.
 */
#include "DesktopChecks.h"

#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

using platform::win32::utf8;

// Controls of the open-file dialog.
constexpr int FILTER_LIST = 0x470;    // cmb1
constexpr int FOLDER_LIST = 0x471;    // cmb2
constexpr int NAME_COMBO = 0x47c;     // cmb13
constexpr int NAME_EDIT = 0x480;      // edt1
constexpr int FILTER_LABEL = 0x441;   // stc2
constexpr int NAME_LABEL = 0x442;     // stc3
constexpr int FOLDER_LABEL = 0x443;   // stc4
constexpr int READ_ONLY_BOX = 0x410;  // chx1

// Takes the longest text among the box's Static children, because a message box may hold its icon
// in a Static as well. On equal lengths the first one stays, and a box without such a child gives
// an empty string.
std::wstring messageText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == L"Static" && textOf(child).size() > text.size())
            text = textOf(child);
    return text;
}

}  // namespace

// The message is built by the caller before the call, even when the check holds, so whatever it
// reads from a window is read each time.
void expect(bool holds, const std::string& what)
{
    if (!holds)
        throw Failure(what);
}

void expectText(HWND window, const std::wstring& expected, const std::string& what)
{
    // One read serves both the comparison and the message, so a failure quotes the very text that
    // was compared.
    const std::wstring found = textOf(window);
    expect(found == expected, what + " shows \"" + utf8(found) + "\", not \"" + utf8(expected) + "\"");
}

void waitForText(HWND window, const std::wstring& expected, const std::string& what)
{
    try {
        waitUntil(what + " to show \"" + utf8(expected) + "\"", [&] { return textOf(window) == expected; });
    } catch (const Failure& failure) {
        // The text is read anew after the wait has failed, to tell a wrong text from one that
        // never changed.
        throw Failure(std::string(failure.what()) + "; it shows \"" + utf8(textOf(window)) + "\"");
    }
}

void expectOwnedByFrame(const DesktopProgram& program, HWND window, const std::string& what)
{
    expect(GetWindow(window, GW_OWNER) == program.frame(), what + " is not owned by the frame window");
}

void expectPlacement(HWND frame, HWND dialog)
{
    // The frame is measured by its outer rectangle, the dialog by its client area. Mapping 0, 0 of
    // both client areas to the screen leaves borders and title bars out of the comparison: if the
    // frame's client area starts at 4, 30, the dialog's must start at 4, 30 too.
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    POINT frameOrigin{0, 0};
    POINT dialogOrigin{0, 0};
    ClientToScreen(frame, &frameOrigin);
    ClientToScreen(dialog, &dialogOrigin);
    expect(frameRect.left == 0 && frameRect.top == 0, "the frame is not at the top-left corner of the screen");
    expect(dialogOrigin.x == frameOrigin.x && dialogOrigin.y == frameOrigin.y,
           "the start dialog's client area is at " + std::to_string(dialogOrigin.x) + ", "
               + std::to_string(dialogOrigin.y) + ", not at the frame's, " + std::to_string(frameOrigin.x) + ", "
               + std::to_string(frameOrigin.y));
}

void expectShowing(HWND dialog, int direction, int mode, const std::string& when)
{
    // Direction and mode must each be one of the two ids of their pair; the other id is derived
    // here, so that a pair with both buttons selected fails as well.
    const int otherDirection = direction == ID_DOS_TO_WINDOWS ? ID_WINDOWS_TO_DOS : ID_DOS_TO_WINDOWS;
    const int otherMode = mode == ID_SINGLE_FILE ? ID_MASS_PROCESSING : ID_SINGLE_FILE;
    expect(checked(control(dialog, direction)) && !checked(control(dialog, otherDirection)),
           when + ": \"" + utf8(textOf(control(dialog, direction))) + "\" is not the one direction selected");
    expect(checked(control(dialog, mode)) && !checked(control(dialog, otherMode)),
           when + ": \"" + utf8(textOf(control(dialog, mode))) + "\" is not the one mode selected");
    expectText(control(dialog, ID_PATH), L"", when + ": the path display");
    // The untouched count is padded with four spaces. After a pick the display holds the bare
    // number, so this check fits a fresh dialog and not one that has answered a pick.
    expectText(control(dialog, ID_FILE_COUNT), L"    0", when + ": the count display");
}

void expectPathDisplay(HWND dialog)
{
    // The ellipsis styles share a two-bit field, so the field is masked and compared whole.
    // SS_PATHELLIPSIS is 0x8000 and SS_WORDELLIPSIS 0xC000: testing the one bit alone would let
    // the word style pass.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control(dialog, ID_PATH), GWL_STYLE));
    expect(
        (style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS && (style & SS_NOPREFIX) != 0,
        "the path display is not drawn on one line shortened as a path (its style is " + std::to_string(style) + ")");
}

void select(HWND dialog, int radio, int other)
{
    click(control(dialog, radio));
    // Both halves of the pair are awaited: the new button selected and the old one cleared.
    waitUntil("\"" + utf8(textOf(control(dialog, radio))) + "\" to be selected",
              [dialog, radio, other] { return checked(control(dialog, radio)) && !checked(control(dialog, other)); });
}

void answerMessageBox(const DesktopProgram& program, const std::wstring& expected, int button)
{
    // A message box is found by its title alone, so at most one box with this title should be up
    // when this is called.
    const HWND box = program.dialogTitled(L"Quorvex");
    expectOwnedByFrame(program, box, "the message box");
    const std::wstring text = messageText(box);
    expect(text == expected, "the message box says \"" + utf8(text) + "\", not \"" + utf8(expected) + "\"");
    const HWND answer = GetDlgItem(box, button);
    expect(answer != nullptr, "the message box has no button " + std::to_string(button));
    click(answer);
    // Waiting until the window is gone keeps a following search by the same title from finding the
    // box just answered.
    waitUntil("the message box to close", [box] { return !IsWindow(box); });
}

HWND picker(const DesktopProgram& program, const std::wstring& title, const std::wstring& filter)
{
    // The title picks the dialog and the single filter entry confirms it. The handle goes back to
    // the caller with the dialog still open, to be ended with close.
    const HWND dialog = program.dialogTitled(title);
    expectOwnedByFrame(program, dialog, "the open-file dialog");
    const HWND filters = control(dialog, FILTER_LIST);
    expect(SendMessageW(filters, CB_GETCOUNT, 0, 0) == 1,
           "the type list of \"" + utf8(title) + "\" does not hold exactly one entry");
    wchar_t entry[256]{};
    // The buffer takes 255 characters and the terminator. A longer entry is not fetched, which
    // leaves the buffer empty and makes the comparison below fail instead of overrunning it.
    if (SendMessageW(filters, CB_GETLBTEXTLEN, 0, 0) < 256)
        SendMessageW(filters, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    expect(entry == filter, "the type list shows \"" + utf8(entry) + "\", not \"" + utf8(filter) + "\"");
    // Russian whatever language the system (here Wine) speaks.
    expectText(control(dialog, FOLDER_LABEL), L"&Папка:", "the open-file dialog's folder label");
    // The ampersand is part of the control's text and marks the shortcut letter, so a shortcut
    // moved to another letter fails here too.
    expectText(control(dialog, NAME_LABEL), L"&Имя файла:", "the open-file dialog's name label");
    expectText(control(dialog, FILTER_LABEL), L"&Тип файлов:", "the open-file dialog's type label");
    expectText(control(dialog, IDOK), L"&Открыть", "the open-file dialog's Open button");
    expectText(control(dialog, IDCANCEL), L"Отмена", "the open-file dialog's Cancel button");
    // The table is always rewritten: no box that says it could be opened read-only.
    const HWND readOnly = GetDlgItem(dialog, READ_ONLY_BOX);
    // A box that is missing and one that is merely hidden both pass.
    expect(!readOnly || !IsWindowVisible(readOnly), "the open-file dialog shows a read-only box");
    return dialog;
}

HWND nameBox(HWND picker)
{
    // The name field is either a combo box or a plain edit control, depending on the dialog; the
    // combo box is tried first.
    if (const HWND combo = GetDlgItem(picker, NAME_COMBO))
        return combo;
    return control(picker, NAME_EDIT);
}

HWND nameEdit(HWND picker)
{
    const HWND box = nameBox(picker);
    // Looks for an Edit directly inside the name box. When there is none, the box itself is taken
    // as the edit control.
    const HWND inner = FindWindowExW(box, nullptr, L"Edit", nullptr);
    return inner ? inner : box;
}

std::pair<DWORD, DWORD> selection(HWND edit)
{
    // With null pointers EM_GETSEL packs both ends into its result, the first in the low word. The
    // 22 characters of a name selected whole come back as 0x00160000, giving 0 and 22. Each end
    // has 16 bits, enough for the names typed here.
    const auto both = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
    return {LOWORD(both), HIWORD(both)};
}

HWND shownFolder(HWND picker) { return control(picker, FOLDER_LIST); }

void close(HWND picker, int button)
{
    click(control(picker, button));
    // A dialog that stays open, for instance because the button only changed its folder, makes
    // this wait fail. For such a step click the button directly.
    waitUntil("the open-file dialog to close", [picker] { return !IsWindow(picker); });
}

}  // namespace gui_test
