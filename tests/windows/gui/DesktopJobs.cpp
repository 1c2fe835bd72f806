/*
 * Plays a user at the desktop program's windows and checks what the windows show and what lands on
 * disk. runDesktopJobs lays out test tables, starts the program, then runs a single-file job and a
 * mass job before closing it with Esc. Each job takes the current start dialog and returns the one
 * that follows it, so callers must go on with the returned handle. The order of the jobs matters,
 * because the mass job expects its folder pick to open where the single-file pick ended. A check
 * that does not hold throws Failure, which ends the run and unwinds the test folder.
 */
#include "DesktopJobs.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "DesktopProgram.h"
#include "TableBuilder.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

using platform::win32::utf8;
namespace fs = std::filesystem;

// Control ids of the start dialog, of the open-file dialog and of a message box's buttons.
constexpr int RUN = 1;
constexpr int WINDOWS_TO_DOS = 1037;
constexpr int DOS_TO_WINDOWS = 1038;
constexpr int PICK_OBJECT = 1039;
constexpr int FILE_COUNT = 1041;
constexpr int SINGLE_FILE = 1042;
constexpr int MASS_PROCESSING = 1043;
constexpr int PATH = 1044;
constexpr int FILTER_LIST = 0x470;  // cmb1
constexpr int FOLDER_LIST = 0x471;  // cmb2, the folder the dialog shows
constexpr int NAME_COMBO = 0x47c;   // cmb13
constexpr int NAME_EDIT = 0x480;    // edt1

// A fixed path outside the test folder, so Tables does not remove it; runDesktopJobs deletes it
// before the program starts.
const std::wstring WORK_LOG = L"C:\\__Quorvex.txt";

// Callers build the message before the check is made, so its parts must be valid even when the
// condition holds.
void expect(bool holds, const std::string& what)
{
    if (!holds)
        throw Failure(what);
}

// Reads the text once, without waiting, so it suits only text that must already be there;
// waitForText is for text still to come.
void expectText(HWND window, const std::wstring& expected, const std::string& what)
{
    const std::wstring found = textOf(window);
    expect(found == expected, what + " shows \"" + utf8(found) + "\", not \"" + utf8(expected) + "\"");
}

// Waits for a text the program sets, and says what stood there when it never came.
void waitForText(HWND window, const std::wstring& expected, const std::string& what)
{
    try {
        waitUntil(what + " to show \"" + utf8(expected) + "\"", [&] { return textOf(window) == expected; });
    } catch (const Failure& failure) {
        // The text is read again here, so the message gives what the window shows after the wait
        // has failed.
        throw Failure(std::string(failure.what()) + "; it shows \"" + utf8(textOf(window)) + "\"");
    }
}

// Fails rather than substitute a character the code page lacks. Empty text fails too, since the
// conversion then returns 0, and CP_UTF8 cannot be used because the call rejects the lossy flag
// with it.
std::string encoded(const std::wstring& text, UINT codePage)
{
    std::string bytes(text.size() * 2, '\0');
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, &lossy);
    expect(length > 0 && !lossy, "the system cannot write \"" + utf8(text) + "\" in code page " +
                                     std::to_string(codePage));
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

// Two records of Russian text, a number and a date; the text in the code page.
TableLayout russianTable(UINT codePage)
{
    // Numbers and dates are padded to their field widths, as in "  125.50" for 8. Code pages 866
    // and 1251 both take one byte a character, so the two versions of the table have equal size
    // and can be compared byte by byte.
    TableLayout table;
    table.languageDriver = 0;
    table.fields = {{"NAME", 'C', 60}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8}};
    table.rows = {
        {{encoded(L"Съешь же ещё этих мягких французских булок", codePage), "  125.50", "19950726"}},
        {{encoded(L"Привет, мир", codePage), "   -3.00", "20240229"}},
    };
    return table;
}

std::string readFile(const fs::path& path)
{
    // Binary mode keeps the CR LF pairs that workLog expects; text mode would shorten them to LF.
    std::ifstream in(path, std::ios::binary);
    expect(in.good(), "cannot read " + utf8(path.wstring()));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    expect(out.good(), "cannot write " + utf8(path.wstring()));
}

// The table holds the expected bytes, except the date of the last change (header bytes 1 to 3).
void expectTable(const fs::path& path, const std::string& expected, bool dated)
{
    const std::string found = readFile(path);
    // The sizes must agree before the loop, which indexes both strings by the length of one.
    expect(found.size() == expected.size(), utf8(path.wstring()) + " has " + std::to_string(found.size()) +
                                                " bytes, not " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        // With dated false the date bytes count as well, so a table that must stay untouched is
        // compared in full.
        if (dated && i >= 1 && i <= 3)
            continue;
        if (found[i] != expected[i]) {
            std::ostringstream message;
            // The mask undoes sign extension: a signed char 0x80 would otherwise print as
            // ffffff80.
            message << utf8(path.wstring()) << ": byte " << i << " is 0x" << std::hex
                    << (static_cast<unsigned>(found[i]) & 0xFF) << ", not 0x"
                    << (static_cast<unsigned>(expected[i]) & 0xFF);
            throw Failure(message.str());
        }
    }
}

// The tables of the two jobs in a fresh folder, removed again at the end.
class Tables {
public:
    Tables()
    {
        wchar_t temporary[MAX_PATH];
        wchar_t full[MAX_PATH];
        GetTempPathW(MAX_PATH, temporary);
        // The temporary path may contain short 8.3 names. The long form is used because the paths
        // are later compared with what the program displays and logs.
        GetLongPathNameW(temporary, full, MAX_PATH);
        // The process id keeps runs going on at the same time out of each other's folders.
        root = fs::path(full) / (L"quorvex-desktop-" + std::to_wstring(GetCurrentProcessId()));
        single = root / L"Один" / L"one.dbf";
        mass = root / L"Карты";
        converted = mass / L"a.dbf";
        // Lies one folder deeper and has an uppercase extension, so the count of 2 in massJob
        // holds only if subfolders are searched and case is ignored.
        readOnly = mass / L"old" / L"B.DBF";
        fs::create_directories(single.parent_path());
        fs::create_directories(readOnly.parent_path());
        writeFile(single, dosTable);
        writeFile(converted, dosTable);
        writeFile(readOnly, dosTable);
        // Comes after the write, which the attribute would block. It makes this the table the mass
        // job must report as impossible to convert.
        SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~Tables()
    {
        // Windows refuses to delete a read-only file, so the attribute has to go before the folder
        // does.
        SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
        // The error_code overload keeps remove_all from throwing a filesystem error out of a
        // destructor that may run while a Failure unwinds.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // Default initializers run before the constructor body, so the bytes are ready when the body
    // writes them to disk.
    const std::string dosTable = tableBytes(russianTable(866));
    const std::string windowsTable = tableBytes(russianTable(1251));
    fs::path root, single, mass, converted, readOnly;
};

// Used for the first dialog and again after each job, so it also checks that no choice, path or
// count carries over from the job before.
void expectFirstShowing(HWND dialog, const std::string& when)
{
    expect(checked(control(dialog, DOS_TO_WINDOWS)) && !checked(control(dialog, WINDOWS_TO_DOS)),
           when + ": \"DOS ---> Windows\" is not the one direction selected");
    expect(checked(control(dialog, SINGLE_FILE)) && !checked(control(dialog, MASS_PROCESSING)),
           when + ": \"Обработка одного файла\" is not the one mode selected");
    expectText(control(dialog, PATH), L"", when + ": the path display");
    // The untouched count is padded to five characters, while after a pick the jobs expect it
    // bare, as "1" or "2".
    expectText(control(dialog, FILE_COUNT), L"    0", when + ": the count display");
}

// The frame at the top-left corner of the screen, the dialog's client area at the top-left of the
// frame's (the dialog manager puts the dialog's border around it).
void expectPlacement(HWND frame, HWND dialog)
{
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    POINT frameOrigin{0, 0};
    POINT dialogOrigin{0, 0};
    // Both points start as client coordinates 0, 0 and become screen coordinates, which leaves
    // borders and title bar out of the comparison.
    ClientToScreen(frame, &frameOrigin);
    ClientToScreen(dialog, &dialogOrigin);
    expect(frameRect.left == 0 && frameRect.top == 0, "the frame is not at the top-left corner of the screen");
    expect(dialogOrigin.x == frameOrigin.x && dialogOrigin.y == frameOrigin.y,
           "the start dialog's client area is at " + std::to_string(dialogOrigin.x) + ", " +
               std::to_string(dialogOrigin.y) + ", not at the frame's, " + std::to_string(frameOrigin.x) + ", " +
               std::to_string(frameOrigin.y));
}

// Takes the longest text among the box's direct Static children, because an icon is a Static
// control too and must not be mistaken for the message.
std::wstring messageText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == L"Static" && textOf(child).size() > text.size())
            text = textOf(child);
    return text;
}

void answerMessageBox(const DesktopProgram& program, const std::wstring& expected, int button)
{
    const HWND box = program.dialogTitled(L"Quorvex");
    const std::wstring text = messageText(box);
    expect(text == expected, "the message box says \"" + utf8(text) + "\", not \"" + utf8(expected) + "\"");
    const HWND answer = GetDlgItem(box, button);
    expect(answer != nullptr, "the message box has no button " + std::to_string(button));
    click(answer);
    // Returning only once the box is gone keeps a later search by title from finding it again.
    waitUntil("the message box to close", [box] { return !IsWindow(box); });
}

// The file name may sit in a combo box or in a plain edit control; GetDlgItem gives null when the
// dialog has no such combo.
HWND nameBox(HWND picker)
{
    if (const HWND combo = GetDlgItem(picker, NAME_COMBO))
        return combo;
    return control(picker, NAME_EDIT);
}

// The open-file dialog with the title, showing the one filter entry.
HWND picker(const DesktopProgram& program, const std::wstring& title, const std::wstring& filter)
{
    const HWND dialog = program.dialogTitled(title);
    const HWND filters = control(dialog, FILTER_LIST);
    expect(SendMessageW(filters, CB_GETCOUNT, 0, 0) == 1, "the type list of \"" + utf8(title) +
                                                               "\" does not hold exactly one entry");
    wchar_t entry[256]{};
    // The reported length leaves out the NUL, so 255 characters just fit. A longer entry is not
    // fetched, and the empty buffer then fails the comparison below.
    if (SendMessageW(filters, CB_GETLBTEXTLEN, 0, 0) < 256)
        SendMessageW(filters, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    expect(entry == filter, "the type list shows \"" + utf8(entry) + "\", not \"" + utf8(filter) + "\"");
    return dialog;
}

// Only for a name that ends the dialog. A folder path in the name box makes OK open that folder
// instead, and this wait would then fail.
void confirm(HWND picker)
{
    click(control(picker, IDOK));
    waitUntil("the open-file dialog to close", [picker] { return !IsWindow(picker); });
}

std::string workLog(const Tables& tables)
{
    // The separator lines hold one blank each, which encoded needs, as it rejects empty text. The
    // counts match the mass folder: a.dbf converted, the read-only B.DBF not.
    const std::wstring lines[] = {
        L"======= Число отконвертированных файлов:1",
        L" ",
        tables.converted.wstring(),
        L" ",
        L"======= Число файлов не нуждающихся в конвертации:0",
        L" ",
        L"======= Число файлов, которые невозможно отконвертировать:1",
        L" ",
        tables.readOnly.wstring(),
        L" ",
    };
    std::string bytes;
    for (const std::wstring& line : lines)
        bytes += encoded(line, 1251) + "\r\n";
    return bytes;
}

HWND singleFileJob(const DesktopProgram& program, HWND dialog, const Tables& tables)
{
    click(control(dialog, PICK_OBJECT));
    const HWND files = picker(program, L"Поиск файла DBF", L"Файл dBF");
    setText(nameBox(files), tables.single.wstring());
    confirm(files);
    // Waiting for the path first lets the count be read at once in the next check.
    waitForText(control(dialog, PATH), tables.single.wstring(), "after the file pick, the path display");
    expectText(control(dialog, FILE_COUNT), L"1", "after the file pick, the count display");

    click(control(dialog, RUN));
    answerMessageBox(program, L"Файл отконвертирован", IDOK);
    // The report has been answered by now, so the table must already be in Windows-1251; only its
    // date may differ from the prepared bytes.
    expectTable(tables.single, tables.windowsTable, true);
    const HWND next = program.startDialog(dialog);
    expectFirstShowing(next, "after the single-file job");
    return next;
}

// Must follow singleFileJob in the same program run, and needs both tables of the mass folder
// still in code page 866.
HWND massJob(const DesktopProgram& program, HWND dialog, const Tables& tables)
{
    click(control(dialog, MASS_PROCESSING));
    // The click may take effect later, so the pick waits until the mode has really changed; the
    // mode decides which dialog opens.
    waitUntil("\"Массовая обработка файлов\" to be selected", [dialog] {
        return checked(control(dialog, MASS_PROCESSING)) && !checked(control(dialog, SINGLE_FILE));
    });
    click(control(dialog, PICK_OBJECT));
    const HWND folders = picker(program, L"Поиск папки, содержащей dbf файлы", L"ПОИСК ПАПКИ");
    const HWND name = nameBox(folders);
    expectText(name, L"Файл задавать не нужно", "the folder pick's file-name box");
    // The file pick left the current directory in the table's folder, and the next pick opens there.
    const HWND shown = control(folders, FOLDER_LIST);
    expectText(shown, tables.single.parent_path().filename().wstring(), "the folder pick's starting folder");
    // Into the folder, then confirmed with the preset name.
    setText(name, tables.mass.wstring());
    // Not confirm: this OK moves the dialog into the folder and leaves it open.
    click(control(folders, IDOK));
    // Confirming before the folder has changed would pick the starting folder instead.
    waitForText(shown, tables.mass.filename().wstring(), "the open-file dialog's folder");
    // The path typed above replaced the preset name, so it is put back before the final OK.
    setText(name, L"Файл задавать не нужно");
    confirm(folders);
    waitForText(control(dialog, PATH), tables.mass.wstring() + L"\\", "after the folder pick, the path display");
    // Counts a.dbf and old\B.DBF; the read-only one is listed here and fails only when the job
    // runs.
    expectText(control(dialog, FILE_COUNT), L"2", "after the folder pick, the count display");

    click(control(dialog, RUN));
    answerMessageBox(program,
                     L"Задание выполнено с ошибками\r\n"
                     L"число отконвертированных файлов:1\r\n"
                     L"число файлов не нуждающихся в конвертации:0\r\n"
                     L"число файлов, которые невозможно отконвертировать:1\r\n"
                     L"\r\n"
                     L"ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
                     IDYES);
    // Yes to the question opens the log in Notepad, and its window is awaited before the file is
    // read.
    const HWND notepad = waitForWindow("Notepad showing the work log",
                                       [] { return windowTitled(L"Notepad", L"__Quorvex"); });
    const std::string log = readFile(WORK_LOG);
    expect(log == workLog(tables), "the work log holds other bytes:\n" + log);
    expectTable(tables.converted, tables.windowsTable, true);
    // Compared with the date included: a table that could not be converted must not change in a
    // single byte.
    expectTable(tables.readOnly, tables.dosTable, false);
    // The dialog comes back only when Notepad is closed.
    expect(windowsOf(program.id(), L"#32770", L"").empty(), "the start dialog came back while Notepad is open");
    // Posted, so the test does not wait inside Notepad's handling of the close; the wait is for
    // the start dialog that follows.
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    const HWND next = program.startDialog(dialog);
    expectFirstShowing(next, "after the mass job");
    return next;
}

}  // namespace

// Reports through say only after the checks of a step have passed, so the last line reported tells
// how far a failed run got.
void runDesktopJobs(const fs::path& program, const std::function<void(const std::string&)>& say)
{
    const Tables tables;
    // Removes a log left by an earlier run, which could otherwise pass for the one this run must
    // write.
    DeleteFileW(WORK_LOG.c_str());
    // Declared after tables, so it is destroyed before them and the folder is removed last.
    const DesktopProgram desktop(program, tables.root);
    HWND dialog = desktop.startDialog();
    expectPlacement(desktop.frame(), dialog);
    expectFirstShowing(dialog, "at the first showing");
    say("start dialog: at the top-left of the frame, DOS ---> Windows and one file selected, count \"    0\"");

    dialog = singleFileJob(desktop, dialog, tables);
    say("single-file job: picked through the open-file dialog, recoded, reported, dialog back as new");

    dialog = massJob(desktop, dialog, tables);
    say("mass job: folder picked, 2 tables listed, 1 recoded and 1 read-only left alone, "
        "work log in Windows-1251 shown in Notepad, dialog back as new");

    // Sent to the dialog the mass job returned, since the handles from earlier showings are out of
    // date.
    pressKey(dialog, VK_ESCAPE);
    const DWORD status = desktop.waitForEnd();
    expect(status == 0, "after Esc the program ended with status " + std::to_string(status));
    say("Esc: the program ended with status 0");
}

}  // namespace gui_test
