/*
 * Takes the program through an empty job, a folder pick, a stopped mass job and its end with typed
 * keys alone. Typed keys go wherever the keyboard is, not to a chosen window, so a step waits for
 * its window to come to the foreground or for the focus to arrive before it types. After most keys
 * typeUntil then waits for the effect, so that the next key cannot overtake it. The steps continue
 * from the focus the previous one left, which fixes their order.
 */
#include "DesktopKeys.h"

#include "DesktopChecks.h"
#include "DesktopProgram.h"
#include "JobTables.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

using platform::win32::utf8;

// Its length matters as well as its text: the 22 characters are the selection expected in the
// folder pick.
const std::wstring NO_FILE_NEEDED = L"Файл задавать не нужно";
constexpr int MESSAGE_TEXT = 0xFFFF;  // the message box's text

// Types the key and waits until it has done what it should; says where the keyboard was if not.
void typeUntil(WORD key, std::initializer_list<WORD> held, const std::string& what, const std::function<bool()>& done)
{
    // The key is sent once and not repeated while waiting, so a key that goes to the wrong window
    // shows up as a failure.
    typeKey(key, held);
    try {
        waitUntil(what, done);
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + "; " + keyboardFocus());
    }
}

// The same for a key typed with no other key held down.
void typeUntil(WORD key, const std::string& what, const std::function<bool()>& done) { typeUntil(key, {}, what, done); }

bool focusIs(HWND dialog, int id) { return focusOf(dialog) == GetDlgItem(dialog, id); }

// The report box, once it is the foreground window.
HWND foregroundBox(const DesktopProgram& program)
{
    const HWND box = program.dialogTitled(L"Quorvex");
    // A box can be shown before it has the keyboard; a key typed in between would go to another
    // window.
    waitUntil("the message box to come up in the foreground", [box] { return GetForegroundWindow() == box; });
    return box;
}

// Enter answers the notice of a job without a table; Tab then moves on in the dialog that
// comes back.
HWND emptyJob(const DesktopProgram& program, HWND dialog)
{
    // A window that is hidden and one already destroyed both count as not visible, so either way
    // of ending the dialog will do.
    typeUntil(VK_RETURN, "Enter to end the start dialog", [dialog] { return !IsWindowVisible(dialog); });
    const HWND box = foregroundBox(program);
    expect(textOf(GetDlgItem(box, MESSAGE_TEXT)) == L"Задание НЕ выполнено (нет файлов для перекодировки)",
           "the message box says \"" + utf8(textOf(GetDlgItem(box, MESSAGE_TEXT))) + "\"");
    typeUntil(VK_RETURN, "Enter to answer the message box", [box] { return !IsWindowVisible(box); });
    const HWND next = program.startDialog(dialog);
    // Either button of the pair will do, since the focus goes with the selected one and this step
    // does not depend on the direction.
    waitUntil("the start dialog's focus on the direction pair",
              [next] { return focusIs(next, ID_DOS_TO_WINDOWS) || focusIs(next, ID_WINDOWS_TO_DOS); });
    // The tab order runs from the direction pair to the object button and on to the mode pair; the
    // later steps build on it.
    typeUntil(VK_TAB, "Tab in the start dialog after the box to reach the object button",
              [next] { return focusIs(next, ID_PICK_OBJECT); });
    return next;
}

// Mass processing chosen by the arrow keys; in the folder pick the preset name is selected,
// Ctrl+A selects it again, a folder's path typed replaces it and Enter picks that folder.
void folderPick(const DesktopProgram& program, HWND dialog, const std::filesystem::path& folder)
{
    // Starts with the focus on the object button, where emptyJob left it. Tab must land on the
    // single-file button, the selected one of its pair.
    typeUntil(VK_TAB, "Tab to reach the mode pair", [dialog] { return focusIs(dialog, ID_SINGLE_FILE); });
    typeUntil(VK_DOWN, "Down to select mass processing",
              [dialog] { return checked(control(dialog, ID_MASS_PROCESSING)); });
    // The pick is started from the object button, so the focus goes back there from the mode pair.
    typeUntil(VK_TAB, {VK_SHIFT}, "Shift+Tab to reach the object button again",
              [dialog] { return focusIs(dialog, ID_PICK_OBJECT); });
    // Space presses the focused button. No condition is given here because picker itself waits for
    // the dialog.
    typeKey(VK_SPACE);
    const HWND folders = picker(program, L"Поиск папки, содержащей dbf файлы", L"ПОИСК ПАПКИ");
    // The inner edit control is needed, not the box around it, because focus and selection belong
    // to the edit control.
    const HWND name = nameEdit(folders);
    // The first and the past-the-last character of the whole preset name: 0 and 22.
    const auto whole = std::make_pair(DWORD{0}, static_cast<DWORD>(NO_FILE_NEEDED.size()));
    // All three must hold at once: the dialog in front, the focus in the name edit and the name
    // selected from end to end.
    waitUntil("the folder pick's name box to take the keyboard with its preset name selected",
              [&] { return GetForegroundWindow() == folders && focusOf(folders) == name && selection(name) == whole; });
    expectText(name, NO_FILE_NEEDED, "the folder pick's name box");
    // End collapses the selection to 22, 22. Without this step the check after Ctrl+A would pass
    // on the selection that was there from the start.
    typeUntil(VK_END, "End to leave the name unselected", [&] { return selection(name).first == whole.second; });
    typeUntil('A', {VK_CONTROL}, "Ctrl+A to select the name", [&] { return selection(name) == whole; });
    // Typed over the selected name, so the text awaited next is the path alone; a lost selection
    // would leave the preset name in it.
    typeText(folder.wstring());
    waitForText(name, folder.wstring(), "the folder pick's name box, the folder's path typed over the preset name");
    // The folder was typed as a full path, so Enter must end the dialog and not merely browse into
    // the folder.
    typeUntil(VK_RETURN, "Enter to pick the folder typed", [folders] { return !IsWindow(folders); });
    waitForText(control(dialog, ID_PATH), folder.wstring() + L"\\", "after the folder pick, the path display");
    expectText(control(dialog, ID_FILE_COUNT), std::to_wstring(LongJobTables::COUNT), "the count display");
    // Checked through the control's style, since its text holds the full path however it is drawn.
    expectPathDisplay(dialog);
}

// The job started with Enter; Esc in its progress window stops it after the table in hand.
void stoppedJob(const DesktopProgram& program, HWND dialog, const LongJobTables& tables)
{
    // The pick gives the focus back to the button that opened it; a Tab typed before that would
    // start from somewhere else.
    waitUntil("the object button to have the focus again", [dialog] { return focusIs(dialog, ID_PICK_OBJECT); });
    typeUntil(VK_TAB, "Tab to reach the mode pair",
              [dialog] { return focusIs(dialog, ID_MASS_PROCESSING) || focusIs(dialog, ID_SINGLE_FILE); });
    // On a radio button Enter works as the run button does and starts the job.
    typeKey(VK_RETURN);
    const HWND progress = program.progressWindow();
    // Esc counts only once the progress window has the keyboard, yet it must come before the last
    // table is done.
    waitUntil("the progress window to come up in the foreground",
              [progress] { return GetForegroundWindow() == progress; });
    typeKey(VK_ESCAPE);

    const HWND box = foregroundBox(program);
    const std::wstring report = textOf(GetDlgItem(box, MESSAGE_TEXT));
    // Counted on disk after the report has come up, when the job no longer changes any table.
    const int recoded = tables.recoded();
    // At least one table must be done and at least one left over. A count equal to COUNT means the
    // job ran to its end in spite of Esc.
    expect(recoded >= 1 && recoded < LongJobTables::COUNT,
           "Esc in the progress window did not stop the job: " + std::to_string(recoded) + " of "
               + std::to_string(LongJobTables::COUNT) + " tables recoded");
    // Every table started was recoded; the report says the job stopped and how many it never reached.
    const std::wstring expected = L"Задание остановлено, не обработано файлов:"
                                  + std::to_wstring(LongJobTables::COUNT - recoded)
                                  + L"\r\nчисло отконвертированных файлов:" + std::to_wstring(recoded)
                                  + L"\r\nчисло файлов не нуждающихся в конвертации:0"
                                    L"\r\nчисло файлов, которые невозможно отконвертировать:0"
                                    L"\r\n\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?";
    // The numbers are derived from the tables themselves. If COUNT were 10 and 3 tables had been
    // recoded, the report would have to say 7 not processed and 3 recoded, with zeros in the other
    // two lines.
    expect(report == expected, "the report says \"" + utf8(report) + "\", not \"" + utf8(expected) + "\"");
    // No work log: Tab to «Нет», Enter.
    typeUntil(VK_TAB, "Tab to reach «Нет»", [box] { return focusOf(box) == GetDlgItem(box, IDNO); });
    // The answer is no, so no Notepad opens and the start dialog can come back directly.
    typeUntil(VK_RETURN, "Enter to answer the report", [box] { return !IsWindowVisible(box); });
}

}  // namespace

// The objects are destroyed in reverse order, so the program is ended before the tables it works
// on go.
void runKeyboardJobs(const std::filesystem::path& program, const std::function<void(const std::string&)>& say)
{
    const JobTables tables;
    const LongJobTables many(tables.root);
    const DesktopProgram desktop(program, tables.root);
    HWND dialog = desktop.startDialog();
    // The first key may be typed only when the dialog is in front, as no click brings it there.
    waitUntil("the start dialog to come up in the foreground", [dialog] { return GetForegroundWindow() == dialog; });

    dialog = emptyJob(desktop, dialog);
    say("by keys: Enter ended the dialog and answered the notice; Tab moved on in the dialog after it");

    folderPick(desktop, dialog, many.folder);
    say("by keys: in the folder pick the preset name came up selected, Ctrl+A selected it, the folder's path typed "
        "replaced it and Enter picked it; no read-only box; the path display shortens a path on one line");

    stoppedJob(desktop, dialog, many);
    say("by keys: Enter started a job of " + std::to_string(LongJobTables::COUNT)
        + " tables, Esc in its progress window stopped it after the table in hand, Tab and Enter answered the report");

    // The finished job brought up a new dialog; the old handle is passed so that it is not matched
    // again.
    dialog = desktop.startDialog(dialog);
    typeKey(VK_ESCAPE);
    const DWORD status = desktop.waitForEnd();
    expect(status == 0, "after Esc the program ended with status " + std::to_string(status));
    say("by keys: Esc ended the program with status 0");
}

}  // namespace gui_test
