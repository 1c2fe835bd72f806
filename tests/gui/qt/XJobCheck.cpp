// Under an X server with a window manager: the real desktop program runs a mass job worked from
// the keyboard over a tree whose first table takes a second or more; the progress window comes
// up; a close request for the program's window stops the job after that table; the report is
// answered Yes and the work log shown (by a stand-in editor); the program ends.
//   XJobCheck PROGRAM CLI
// The batch front end lists the job's order and measures how large the first table must be.
// Exit status 0 when everything went as it should.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "XWindows.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int RECORD_TEXT = 250;
// The exit status that tells ctest the check was skipped.
constexpr int SKIPPED = 77;
const char* const MOSCOW_866 = "\x8C\xAE\xE1\xAA\xA2\xA0 ";
const char* const MOSCOW_1251 = "\xCC\xEE\xF1\xEA\xE2\xE0 ";

bool failed = false;

// A folder of its own under /tmp, removed with everything in it, whatever way the check ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/quorvex-x-job-XXXXXX";
        if (mkdtemp(pattern))
            path_ = fs::canonical(pattern).string();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A window that went away between finding and asking is no reason to end the check.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

void fail(const std::string& what)
{
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    failed = true;
}

// A table of one character field of 250 and `records` records of town names in CP866.
void writeTable(const std::string& path, std::uint64_t records)
{
    std::string header(32, '\0');
    header[0] = 0x03;
    header[1] = 123;
    header[2] = 4;
    header[3] = 5;
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    const int headerLength = 32 + 32 + 1;
    const int recordLength = 1 + RECORD_TEXT;
    header[8] = static_cast<char>(headerLength & 0xFF);
    header[9] = static_cast<char>(headerLength >> 8);
    header[10] = static_cast<char>(recordLength & 0xFF);
    header[11] = static_cast<char>(recordLength >> 8);
    header[29] = 0x65;
    std::string field(32, '\0');
    std::memcpy(field.data(), "TOWN", 4);
    field[11] = 'C';
    field[16] = static_cast<char>(RECORD_TEXT);
    std::string record = " ";
    while (record.size() < static_cast<std::size_t>(recordLength))
        record += MOSCOW_866;
    record.resize(static_cast<std::size_t>(recordLength));
    std::string block;
    for (int i = 0; i < 4096; ++i)
        block += record;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << header << field << '\r';
    for (std::uint64_t left = records; left > 0;) {
        const std::uint64_t now = std::min<std::uint64_t>(left, 4096);
        out.write(block.data(), static_cast<std::streamsize>(now * record.size()));
        left -= now;
    }
    out << '\x1A';
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first bytes of the first record.
std::string firstRecord(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(RECORD_TEXT + 1, '\0');
    in.seekg(65);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const char* output)
{
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

std::vector<std::string> ourEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    return variables;
}

// The exit status, or -1 when it did not end normally or in time (then it is killed).
int waitFor(pid_t child, std::chrono::seconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(50ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for a window of the program that passes the test; 0 when none comes up in a minute.
Window waitForWindow(Display* display, const std::function<bool(const xcheck::ProgramWindow&)>& wanted)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        for (const xcheck::ProgramWindow& window : xcheck::programWindows(display)) {
            if (wanted(window))
                return window.window;
        }
        std::this_thread::sleep_for(20ms);
    }
    for (const xcheck::ProgramWindow& window : xcheck::programWindows(display))
        std::fprintf(stderr, "  on screen: \"%s\"%s\n", window.title.c_str(), window.transient ? " (transient)" : "");
    return 0;
}

bool titled(const xcheck::ProgramWindow& window, const char* title) { return window.title == title; }

// The start dialog: the program's transient window with none of the other titles.
bool startDialog(const xcheck::ProgramWindow& window)
{
    return window.transient && window.title != "Quorvex" && window.title != "Quorvex: перекодировка"
           && window.title.find("Поиск") == std::string::npos;
}

// The window takes the keyboard as it comes up: the X server's focus reaches it in a minute.
void expectFocus(Display* display, Window window, const char* what)
{
    if (window && !xcheck::reachesKeyboardFocus(display, window))
        fail(std::string(what) + " did not take the keyboard focus");
}

void press(Display* display, Window window, unsigned long key, unsigned modifiers = 0)
{
    xcheck::sendKey(display, window, key, modifiers);
    std::this_thread::sleep_for(400ms);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: XJobCheck PROGRAM CLI\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string cli = argv[2];
    const xcheck::DisplayConnection display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    for (int tries = 0; !xcheck::windowManagerRunning(display.get()); ++tries) {
        if (tries > 600) {
            std::fprintf(stderr, "no window manager came up\n");
            return 1;
        }
        std::this_thread::sleep_for(50ms);
    }

    XSetErrorHandler(ignoreXErrors);
    const ScratchFolder scratchFolder;
    if (scratchFolder.path().empty())
        return 1;
    const std::string& scratch = scratchFolder.path();
    const std::string tree = scratch + "/tree";
    const std::string bin = scratch + "/bin";
    const std::string home = scratch + "/home";
    for (const std::string& folder : {tree, bin, home})
        fs::create_directories(folder);
    for (const char* name : {"a.dbf", "b.dbf", "c.dbf"})
        writeTable(tree + "/" + name, 4);

    // The job's order is the search's; the first table is made to take more than a second,
    // measured on a sample: the window comes up after half a second.
    const std::string listed = scratch + "/list";
    if (waitFor(start({cli, "--to-windows", "--mass", "--list", tree}, ourEnvironment(), listed.c_str()), 60s) != 0)
        fail("quorvex-cli --list");
    std::vector<std::string> order;
    std::istringstream lines(fileText(listed));
    for (std::string line; std::getline(lines, line);)
        order.push_back(line);
    if (order.size() != 3) {
        fail("the tree lists " + std::to_string(order.size()) + " tables");
        return 1;
    }
    // The sample and the first table need room on the disk; without it the check cannot run.
    const std::uint64_t sampleRecords = 1024 * 1024;
    const std::uint64_t mostRecords = 8 * 1024 * 1024;
    const std::uintmax_t room = fs::space(scratch).available;
    if (room < (sampleRecords + mostRecords) * (RECORD_TEXT + 1) + (std::uintmax_t{1} << 30)) {
        std::printf("skipped: %ju MB free beside the test tree are too few\n", room >> 20);
        return SKIPPED;
    }
    const std::string sample = scratch + "/sample.dbf";
    writeTable(sample, sampleRecords);
    const auto before = std::chrono::steady_clock::now();
    waitFor(start({cli, "--to-windows", sample}, ourEnvironment(), "/dev/null"), 120s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    fs::remove(sample);
    const std::uint64_t records = std::clamp<std::uint64_t>(
        static_cast<std::uint64_t>(static_cast<double>(sampleRecords) * 1.2 / std::max(seconds, 0.001)), sampleRecords,
        mostRecords);
    writeTable(order[0], records);
    std::printf("first table: %llu records (%.1f MB); the sample of %llu took %.2f s\n",
                static_cast<unsigned long long>(records), static_cast<double>(records) * (RECORD_TEXT + 1) / 1e6,
                static_cast<unsigned long long>(sampleRecords), seconds);
    const std::string secondBefore = fileText(order[1]);
    const std::string thirdBefore = fileText(order[2]);

    // The stand-in editor keeps what it was shown.
    const std::string editor = bin + "/gedit";
    std::ofstream(editor) << "#!/bin/sh\n/bin/cp \"$1\" " << scratch << "/shown-log\n";
    fs::permissions(editor, fs::perms::owner_all);

    std::vector<std::string> environment;
    for (const std::string& variable : ourEnvironment()) {
        if (!variable.starts_with("HOME=") && !variable.starts_with("PATH="))
            environment.push_back(variable);
    }
    environment.push_back("HOME=" + home);
    environment.push_back("PATH=" + bin);
    if (chdir(tree.c_str()) != 0)
        return 1;
    const pid_t desktop = start({program}, environment, nullptr);

    // Mass processing and the folder by the keyboard alone: the picker opens in the tree, where
    // the program was started, and Enter takes it.
    Window dialog = waitForWindow(display.get(), startDialog);
    if (!dialog)
        fail("the start dialog did not come up");
    expectFocus(display.get(), dialog, "the start dialog");
    std::this_thread::sleep_for(500ms);
    int dialogX = -1;
    int dialogY = -1;
    xcheck::screenPosition(display.get(), dialog, dialogX, dialogY);
    press(display.get(), dialog, XK_Tab);             // the object button
    press(display.get(), dialog, XK_Tab);             // the mode pair
    press(display.get(), dialog, XK_Down);            // mass processing
    press(display.get(), dialog, XK_Tab, ShiftMask);  // the object button again
    press(display.get(), dialog, XK_space);
    const Window picker =
        waitForWindow(display.get(), [](const auto& w) { return titled(w, "Поиск папки, содержащей dbf файлы"); });
    if (!picker)
        fail("the folder picker did not come up");
    expectFocus(display.get(), picker, "the folder picker");
    std::this_thread::sleep_for(500ms);
    press(display.get(), picker, XK_Return);
    std::this_thread::sleep_for(500ms);
    dialog = waitForWindow(display.get(), startDialog);
    expectFocus(display.get(), dialog, "the start dialog after the pick");
    press(display.get(), dialog, XK_Tab);     // the mode pair
    press(display.get(), dialog, XK_Return);  // the default button: the job starts

    const Window progress =
        waitForWindow(display.get(), [](const auto& w) { return titled(w, "Quorvex: перекодировка"); });
    if (!progress)
        fail("no progress window came up");
    expectFocus(display.get(), progress, "the progress window");
    int x = -1;
    int y = -1;
    if (progress)
        xcheck::screenPosition(display.get(), progress, x, y);
    std::printf("progress window at %d,%d, where the start dialog stood at %d,%d\n", x, y, dialogX, dialogY);
    if (x != dialogX || y != dialogY)
        fail("the progress window is not where the start dialog was");
    Window frame = 0;
    for (const xcheck::ProgramWindow& window : xcheck::programWindows(display.get())) {
        if (!window.transient)
            frame = window.window;
    }
    if (!frame)
        fail("the program's window is not on screen");
    else
        xcheck::requestClose(display.get(), frame);

    const Window report =
        waitForWindow(display.get(), [](const auto& w) { return w.transient && titled(w, "Quorvex"); });
    if (!report)
        fail("no report came up");
    expectFocus(display.get(), report, "the report");
    std::this_thread::sleep_for(300ms);
    xcheck::sendKey(display.get(), report, XK_Return);  // Yes: show the work log
    const int status = waitFor(desktop, 120s);
    if (status != 0)
        fail("the program ended with status " + std::to_string(status));

    const std::string log = "======= Число отконвертированных файлов:1\r\n \r\n" + order[0] +
                            "\r\n \r\n======= Число файлов не нуждающихся в конвертации:0\r\n \r\n"
                            "======= Число файлов, которые невозможно отконвертировать:0\r\n \r\n"
                            "======= Число файлов, до которых не дошло остановленное задание:2\r\n \r\n"
                            + order[1] + "\r\n" + order[2] + "\r\n \r\n";
    if (fileText(scratch + "/shown-log") != log)
        fail("the work log shown is not the log of the one table done:\n" + fileText(scratch + "/shown-log"));
    if (firstRecord(order[0]).find(MOSCOW_1251) == std::string::npos)
        fail("the first table was not recoded");
    if (fileText(order[1]) != secondBefore || fileText(order[2]) != thirdBefore)
        fail("a table after the stop was touched");
    if (!failed)
        std::printf("progress shown, the close request stopped the job after its first table, reported\n");
    return failed ? 1 : 0;
}
