/*
 * Drives the program through one session of jobs by messages to its windows, then through a short
 * second session that ends by closing the frame. The steps hand on the start dialog's handle: a
 * finished job brings up a new dialog, while a cancelled or refused pick leaves the old one in
 * place. The order matters, since each step expects the choices the one before left behind, and
 * the folder pick expects the directory the file pick ended in. Windows are checked as each step
 * goes along, and the tables on disk once a job has reported.
 */
#include "DesktopJobs.h"

#include "DesktopChecks.h"
#include "DesktopProgram.h"
#include "JobTables.h"
#include "WindowProbe.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;

// The path is fixed, whatever folder the test's tables are in, so a log left by an earlier run has
// to be deleted before its content or absence can prove anything.
const std::wstring WORK_LOG = L"C:\\__Quorvex.txt";
// The text the folder pick starts with in its name box, where a file name would otherwise stand.
const std::wstring NO_FILE_NEEDED = L"Файл задавать не нужно";

// Enter where the focus is, on a radio button, ends the dialog as "Выполнить конвертацию"; with
// nothing picked the notice follows, and the dialog comes back with the user's choices.
HWND emptyJob(const DesktopProgram& program, HWND dialog)
{
    // The direction is moved off its starting value first; otherwise a dialog that forgot the
    // choice would look the same as one that kept it.
    select(dialog, ID_WINDOWS_TO_DOS, ID_DOS_TO_WINDOWS);
    pressKey(dialog, VK_RETURN);
    answerMessageBox(program, L"Задание НЕ выполнено (нет файлов для перекодировки)", IDOK);
    // Passing the old handle makes this wait for a different window, so the dialog that has just
    // ended cannot be taken for the new one.
    const HWND next = program.startDialog(dialog);
    expectShowing(next, ID_WINDOWS_TO_DOS, ID_SINGLE_FILE, "after the job without a table");
    // Puts the direction back, as the steps after this one expect DOS to Windows.
    select(next, ID_DOS_TO_WINDOWS, ID_WINDOWS_TO_DOS);
    return next;
}

// While a pick is open the start dialog takes nothing, neither a second pick nor its end; a
// cancelled pick changes nothing.
void cancelledPick(const DesktopProgram& program, HWND dialog)
{
    // The start dialog survives this step, so nothing is returned and the caller keeps its handle.
    click(control(dialog, ID_PICK_OBJECT));
    const HWND files = picker(program, L"Поиск файла DBF", L"Файл dBF");
    for (const int id : {ID_PICK_OBJECT, ID_RUN, ID_LEAVE})
        click(control(dialog, id));
    // The clicks above are handled before this one: the program's thread takes them in order.
    close(files, IDCANCEL);
    // A dialog that is gone also ends the wait. The next check then names that cause, instead of
    // the wait running out with a vaguer message.
    waitUntil("the start dialog to take input again",
              [dialog] { return !IsWindow(dialog) || IsWindowEnabled(dialog); });
    expect(IsWindow(dialog), "a click during the pick ended the start dialog");
    // Looked up at once, without waiting: by now the first pick has closed, so a window with this
    // title would be a second one.
    expect(windowsOf(program.id(), L"#32770", L"Поиск файла DBF").empty(), "a click during the pick started another");
    expectShowing(dialog, ID_DOS_TO_WINDOWS, ID_SINGLE_FILE, "after the cancelled pick");
}

// Picks the table, runs the job and returns the new start dialog, which must show the starting
// choices again.
HWND singleFileJob(const DesktopProgram& program, HWND dialog, const JobTables& tables)
{
    click(control(dialog, ID_PICK_OBJECT));
    const HWND files = picker(program, L"Поиск файла DBF", L"Файл dBF");
    expectText(nameBox(files), L"", "the file pick's file-name box");
    // The full path is entered, so the pick does not depend on the folder the dialog opened in.
    setText(nameBox(files), tables.single.wstring());
    close(files, IDOK);
    // The program fills the display after the pick has closed, so the path is awaited; the count
    // is read once it has come.
    waitForText(control(dialog, ID_PATH), tables.single.wstring(), "after the file pick, the path display");
    expectText(control(dialog, ID_FILE_COUNT), L"1", "after the file pick, the count display");

    click(control(dialog, ID_RUN));
    answerMessageBox(program, L"Файл отконвертирован", IDOK);
    // The table is read after the report has been answered, when the job has finished with it.
    tables.expectRecoded(tables.single);
    const HWND next = program.startDialog(dialog);
    expectShowing(next, ID_DOS_TO_WINDOWS, ID_SINGLE_FILE, "after the single-file job");
    return next;
}

// Recodes a folder of two tables, one of them read-only, and follows the job on to the work log in
// Notepad. It has to come after the single-file job, whose pick decides the folder this one opens
// in.
HWND massJob(const DesktopProgram& program, HWND dialog, const JobTables& tables)
{
    select(dialog, ID_MASS_PROCESSING, ID_SINGLE_FILE);
    click(control(dialog, ID_PICK_OBJECT));
    const HWND folders = picker(program, L"Поиск папки, содержащей dbf файлы", L"ПОИСК ПАПКИ");
    const HWND name = nameBox(folders);
    expectText(name, NO_FILE_NEEDED, "the folder pick's file-name box");
    // The file pick left the current directory at the table's folder, and this pick opens there.
    expectText(shownFolder(folders), tables.single.parent_path().filename().wstring(),
               "the folder pick's starting folder");
    // A folder browsed into shows the preset name again; a folder typed is the pick.
    setText(name, L"..");
    // Clicked directly and not through close, because going up a folder must leave the dialog
    // open.
    click(control(folders, IDOK));
    // The list shows a folder's last name only: for a table at C:\a\b\t.dbf it reads b at first
    // and a after going up.
    waitForText(shownFolder(folders), tables.single.parent_path().parent_path().filename().wstring(),
                "the open-file dialog's folder after going up");
    // The name is typed only once the preset has returned; typed earlier, the preset could
    // overwrite it.
    waitForText(name, NO_FILE_NEEDED, "the folder pick's file-name box after going up");
    setText(name, tables.mass.wstring());
    close(folders, IDOK);
    // The path display adds a backslash to a picked folder.
    waitForText(control(dialog, ID_PATH), tables.mass.wstring() + L"\\", "after the folder pick, the path display");
    expectText(control(dialog, ID_FILE_COUNT), L"2", "after the folder pick, the count display");

    click(control(dialog, ID_RUN));
    // The three numbers add up to the two tables counted above: one recoded, none already in order
    // and the read-only one that failed. Answering yes opens the log.
    answerMessageBox(program,
                     L"Задание выполнено с ошибками\r\n"
                     L"число отконвертированных файлов:1\r\n"
                     L"число файлов не нуждающихся в конвертации:0\r\n"
                     L"число файлов, которые невозможно отконвертировать:1\r\n"
                     L"\r\n"
                     L"ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
                     IDYES);
    HWND notepad = nullptr;
    try {
        // Notepad runs as a process of its own, so it is looked for by class and title and not
        // among the program's windows.
        notepad = waitForWindow("Notepad showing the work log", [] { return windowTitled(L"Notepad", L"__Quorvex"); });
    } catch (const Failure& failure) {
        // The program's own windows would explain little here, so the message lists those visible
        // on the desktop.
        throw Failure(std::string(failure.what()) + "; the windows shown:" + visibleWindows());
    }
    expect(readFile(WORK_LOG) == tables.workLog(), "the work log holds other bytes:\n" + readFile(WORK_LOG));
    tables.expectRecoded(tables.converted);
    tables.expectUntouched(tables.readOnly);
    // The program waits for Notepad to close before it shows the start dialog, so this must be
    // checked before WM_CLOSE is posted.
    expect(windowsOf(program.id(), L"#32770", L"").empty(), "the start dialog came back while Notepad is open");
    // Posting returns at once; the wait for the start dialog below covers the time Notepad takes
    // to close.
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    const HWND next = program.startDialog(dialog);
    expectShowing(next, ID_DOS_TO_WINDOWS, ID_SINGLE_FILE, "after the mass job");
    return next;
}

// A folder of more tables than the list holds: the warning says so, and the list is empty. A key
// typed to the frame while the program answers the pick waits for the dialog, and reaches it.
void overTheBound(const DesktopProgram& program, HWND dialog, const JobTables& tables)
{
    const fs::path folder = tables.overTheBound();
    select(dialog, ID_MASS_PROCESSING, ID_SINGLE_FILE);
    click(control(dialog, ID_PICK_OBJECT));
    const HWND folders = picker(program, L"Поиск папки, содержащей dbf файлы", L"ПОИСК ПАПКИ");
    setText(nameBox(folders), folder.wstring());
    close(folders, IDOK);
    // Called for its wait alone: the keys below must be posted while the warning is up, and so
    // before the start dialog can take input again.
    program.dialogTitled(L"Quorvex");
    // The scan code goes into bits 16 to 23 of the key message, above a repeat count of 1. With
    // Tab's usual scan code of 0x0F the key-down value is 0x000F0001.
    const UINT scan = MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC);
    PostMessageW(program.frame(), WM_KEYDOWN, VK_TAB, 1 | (static_cast<LPARAM>(scan) << 16));
    // Bits 30 and 31 mark a key that was down and is being released, which makes the value
    // 0xC00F0001. The LL suffix keeps the shift from overflowing a 32-bit int.
    PostMessageW(program.frame(), WM_KEYUP, VK_TAB, 1 | (static_cast<LPARAM>(scan) << 16) | (3LL << 30));
    answerMessageBox(program,
                     L"Формирование списка файлов для конвертации завершено аварийно\r\n"
                     L"В папке больше 2000 таблиц: выберите папку, в которой их меньше, или воспользуйтесь "
                     L"quorvex-cli",
                     IDOK);
    waitForText(control(dialog, ID_PATH), folder.wstring() + L"\\", "after the pick over the bound, the path display");
    // A refused folder leaves a bare 0, unlike the padded zero of a fresh dialog.
    expectText(control(dialog, ID_FILE_COUNT), L"0", "after the pick over the bound, the count display");
    // The click took the focus to the button, and the Tab from there goes to the mode pair.
    const HWND next = GetNextDlgTabItem(dialog, control(dialog, ID_PICK_OBJECT), FALSE);
    waitUntil("the Tab typed while the program answered the pick to reach the dialog (focus " + keyboardFocus() + ")",
              [&] { return focusOf(dialog) == next; });
    // Leaves the dialog on one file again. No job ran, so the caller goes on with the same handle.
    select(dialog, ID_SINGLE_FILE, ID_MASS_PROCESSING);
}

void expectEnd(const DesktopProgram& program, const std::string& how)
{
    // Waits for the process to end by itself; a program that hangs fails in the wait, one that
    // ends badly in the check of its status.
    const DWORD status = program.waitForEnd();
    expect(status == 0, how + " the program ended with status " + std::to_string(status));
}

}  // namespace

void runDesktopJobs(const fs::path& program, const std::function<void(const std::string&)>& say)
{
    // Declared outside both sessions, so the tables outlive each program that works on them.
    const JobTables tables;
    DeleteFileW(WORK_LOG.c_str());
    {
        // The block ends the first program before the second one starts, so their windows never
        // mix.
        const DesktopProgram desktop(program, tables.root);
        HWND dialog = desktop.startDialog();
        expectOwnedByFrame(desktop, dialog, "the start dialog");
        expectPlacement(desktop.frame(), dialog);
        expectShowing(dialog, ID_DOS_TO_WINDOWS, ID_SINGLE_FILE, "at the first showing");
        say("start dialog: owned by the frame at its top-left, DOS ---> Windows and one file, count \"    0\"");

        dialog = emptyJob(desktop, dialog);
        say("Enter on a radio button without a pick: the no-files notice, the dialog back with the choices kept");

        cancelledPick(desktop, dialog);
        say("cancelled pick: clicks meanwhile neither picked again nor ended the dialog; nothing changed");

        dialog = singleFileJob(desktop, dialog, tables);
        say("single-file job: picked through the open-file dialog, recoded, reported, the dialog back as new");

        dialog = massJob(desktop, dialog, tables);
        say("mass job: the folder picked where the last pick left off, 2 tables listed, 1 recoded and the "
            "read-only one left alone, the work log in Windows-1251 shown in Notepad, the dialog back as new");

        overTheBound(desktop, dialog, tables);
        say("a folder of 2,001 tables: the warning names the bound and quorvex-cli, the list is empty; a Tab "
            "typed to the frame meanwhile reaches the dialog after");

        pressKey(dialog, VK_ESCAPE);
        expectEnd(desktop, "after Esc");
        say("Esc: the program ended with status 0");
    }
    {
        // The mass job has written a log, which must go before the second session can show that it
        // writes none.
        DeleteFileW(WORK_LOG.c_str());
        const DesktopProgram desktop(program, tables.root);
        // Only the wait matters here: the frame has to be closed while the start dialog is up, not
        // before.
        desktop.startDialog();
        PostMessageW(desktop.frame(), WM_CLOSE, 0, 0);
        expectEnd(desktop, "after its frame was closed");
        // For a file that does not exist the call returns INVALID_FILE_ATTRIBUTES, which is the
        // result wanted here.
        expect(GetFileAttributesW(WORK_LOG.c_str()) == INVALID_FILE_ATTRIBUTES, "a work log was written");
        say("frame closed while the start dialog is up: the program ended with status 0, nothing written");
    }
}

}  // namespace gui_test
