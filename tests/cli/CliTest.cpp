// quorvex-cli end to end: the real executable on real tables in temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include "FileBytes.h"
#include "RunProgram.h"
#include "NonRegularFiles.h"
#include "PageText.h"
#include "SystemWords.h"
#include "TempFolder.h"
#include "platform/Files.h"
#include "platform/NameOrder.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. The status starts at -1, which none of the exit codes
// expected here (0, 1 and 2) equals, so a run whose exit was not recorded cannot pass for a good
// one.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// As the output of runCli: standard output closed.
const std::string CLOSED = "(closed)";

// Runs quorvex-cli with the arguments, its output and errors caught in files of the folder.
// Given an output file (or CLOSED), standard output goes there instead and is not caught.
// `inUtf8`: on Windows too its output is UTF-8 with LF, as the expectations here are written.
CliRun runCli(const TempFolder& folder, std::vector<std::string> arguments, const std::string& output = "",
              bool inUtf8 = true)
{
#ifdef _WIN32
    // Put in front, so that the test's own arguments keep their order and their end:
    // UsageErrorsTouchNothing needs its "--log" to stay last, with no value after it.
    if (inUtf8)
        arguments.insert(arguments.begin(), "--utf8");
#else
    (void)inUtf8;
#endif
    // The capture files lie in the test's folder, which is often the very folder the program
    // searches. Their names do not end in .dbf, so they do not turn up among the tables.
    const std::string outPath = output.empty() ? folder.path(".stdout") : output;
    const std::string errPath = folder.path(".stderr");
    CliRun run;
    // CLOSED is a marker and not a path: it is turned into an empty output path here, and outPath
    // is then not used.
    run.status = runProgram(QUORVEX_CLI, arguments, output == CLOSED ? "" : outPath, errPath);
    // Only a capture file is read back and removed. An output named by the test may be a device
    // such as /dev/full, which must be neither read to its end nor deleted.
    if (output.empty()) {
        run.out = fileBytes(outPath);
        fs::remove(pathOf(outPath));
    }
    run.err = fileBytes(errPath);
    fs::remove(pathOf(errPath));
    return run;
}

// Makes one level only: the parent has to exist, or create_directory throws and the test fails
// there.
void makeFolder(const std::string& path) { fs::create_directory(pathOf(path)); }

// One C field holding CP866 "Привет" and one N field.
TableLayout cyrillicTable()
{
    // The values are written at the full width of their fields: six letters and four spaces fill
    // the 10 bytes of NAME, and "   12" the 5 of SUM. Tests that expect a recoded row give its
    // values at the same widths.
    TableLayout table;
    table.fields = {{"NAME", 'C', 10}, {"SUM", 'N', 5}};
    table.rows = {{{"\x8F\xE0\xA8\xA2\xA5\xE2    ", "   12"}}};
    return table;
}

// A table without a character field, so that there is no text to recode: the case of a table that
// needs no conversion.
TableLayout numbersOnlyTable()
{
    TableLayout table;
    table.fields = {{"SUM", 'N', 5}};
    table.rows = {{{"   12"}}};
    return table;
}

// The path with its links resolved, for expectations where the program prints the resolved path.
// The path must exist, as canonical throws otherwise.
std::string real(const std::string& path) { return utf8Of(std::filesystem::canonical(pathOf(path))); }

// Takes the write permission from owner, group and others and leaves the other permissions alone.
// The path is handed back so that the call can wrap folder.write, or stand inside a table of
// cases.
std::string readOnly(const std::string& path)
{
    fs::permissions(pathOf(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return path;
}

// The lines of the text, each without its line end.
std::vector<std::string> linesOf(const std::string& text, const std::string& end = "\n")
{
    // An end after the last line adds no empty line, while empty lines in between are kept:
    // "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find(end, at);
        // Without a further end, next is npos and next - at is still larger than what remains, so
        // substr stops at the end of the text. For "a\nb" the second turn has at = 2 and takes
        // "b"; at then becomes the size and ends the loop.
        lines.push_back(text.substr(at, next - at));
        at = next == std::string::npos ? text.size() : next + end.size();
    }
    return lines;
}

#ifndef _WIN32
// Under AddressSanitizer a program's resident memory is mostly the sanitizer's (its shadow and
// quarantine), no measure of the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_MEASURED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature is asked for in an #if of its own: a preprocessor that lacks __has_feature could not
// parse the call, not even behind a defined() on the same line.
constexpr bool MEMORY_MEASURED = false;
#else
constexpr bool MEMORY_MEASURED = true;
#endif
#else
constexpr bool MEMORY_MEASURED = true;
#endif

// runCli's run, with the program's peak resident memory in KiB.
struct MeasuredRun {
    CliRun run;
    // As ru_maxrss gives it, which on Linux is in KiB. It stays 0 if the program could not be
    // started, so a test has to check the status along with it.
    long peakKib = 0;
};

// Forks and waits by itself where runCli leaves that to runProgram: wait4 reports the resource
// usage of this one child, whereas getrusage for children would give the largest peak among all
// those the test process has waited for.
MeasuredRun measuredCli(const TempFolder& folder, const std::vector<std::string>& arguments)
{
    const std::string outPath = folder.path(".stdout");
    const std::string errPath = folder.path(".stderr");
    // The pointers lead into the strings of arguments, which outlive the call of execv. The array
    // is built before the fork, so that the child has no memory to allocate; the casts are there
    // because execv takes pointers to non-const char.
    std::vector<char*> argv = {const_cast<char*>(QUORVEX_CLI)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // Between fork and execv the child makes plain system calls only, since another thread of the
    // parent could have held a lock, such as the allocator's, at the moment of the fork.
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard input is the null device, so that a read would meet the end of input at once
        // and not wait for a terminal.
        const int none = ::open("/dev/null", O_RDONLY);
        // 127, the shell's code for a command that could not be run, differs from the codes the
        // tests expect. _exit leaves without running exit handlers or flushing the stream buffers
        // copied from the parent, whose contents would otherwise be written twice.
        if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
            ::_exit(127);
        ::execv(QUORVEX_CLI, argv.data());
        ::_exit(127);
    }
    MeasuredRun measured;
    int status = 0;
    struct rusage usage {};
    // The check of child comes first, because after a failed fork wait4(-1) would wait for
    // whichever child there is. A program ended by a signal has no exit code and leaves the status
    // at -1.
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        measured.run.status = WEXITSTATUS(status);
    measured.peakKib = usage.ru_maxrss;
    // Read after wait4 has returned, when the program has written everything it was going to
    // write.
    measured.run.out = fileBytes(outPath);
    measured.run.err = fileBytes(errPath);
    fs::remove(pathOf(outPath));
    fs::remove(pathOf(errPath));
    return measured;
}
#endif

}  // namespace

// One table for each outcome in one job: recoded, nothing to recode, and not writable. The one
// failure is enough for exit status 1, yet the other two tables are still dealt with. The three
// spellings of the extension, .dbf, .DBF and .Dbf, are all to be found.
TEST(Cli, MassJobWithEveryOutcomeReportsErrorsAndWritesTheWorkLog)
{
    TempFolder folder;
    fs::create_directory(pathOf((folder.path() + "/tree")));
    fs::create_directory(pathOf((folder.path() + "/tree/sub")));
    const std::string converted = folder.write("tree/a.dbf", cyrillicTable());
    const std::string notNeeded = folder.write("tree/sub/B.DBF", numbersOnlyTable());
    const std::string failed = readOnly(folder.write("tree/c.Dbf", cyrillicTable()));
    // Beside the searched tree and not inside it, so that the log is no part of what the job walks
    // over.
    const std::string log = folder.path() + "/log.txt";

    // The folder is given with a slash at its end; the log is still expected to name the tables by
    // the very paths that folder.write returned.
    const CliRun run = runCli(folder, {"--to-windows", "--mass", "--log", log, folder.path() + "/tree/"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "Задание выполнено с ошибками\n"
              "число отконвертированных файлов:1\n"
              "число файлов не нуждающихся в конвертации:1\n"
              "число файлов, которые невозможно отконвертировать:1\n");
    // The log has CR LF line ends and a line of one space after each heading and each group. The
    // reason under the failed table is asked of platform::openForUpdate for the same file, so the
    // expectation follows the system's wording and does not fix it here.
    EXPECT_EQ(workLogText(log),
              "======= Число отконвертированных файлов:1\r\n \r\n" + converted + "\r\n \r\n"
              "======= Число файлов не нуждающихся в конвертации:1\r\n \r\n" + notNeeded + "\r\n \r\n"
              "======= Число файлов, которые невозможно отконвертировать:1\r\n \r\n" + failed + "\r\n    ("
                  + platform::openForUpdate(failed).reason + ")\r\n \r\n");
    // The whole file is compared, header included: recoded gives the layout a right conversion
    // leaves, with the same six letters in CP1251 and the number untouched.
    EXPECT_EQ(fileBytes(converted),
              tableBytes(recoded(cyrillicTable(), {{{"\xCF\xF0\xE8\xE2\xE5\xF2    ", "   12"}}})));
    EXPECT_EQ(fileBytes(failed), tableBytes(cyrillicTable()));
}

// A file without the table extension is passed over: it is neither counted nor reported as a
// failure. Outcomes with a count of zero get no line in the report on standard output, unlike in
// the work log, where LogToStandardOutput expects their headings with a 0.
TEST(Cli, AllConvertedJobSucceeds)
{
    TempFolder folder;
    folder.write("a.dbf", cyrillicTable());
    folder.write("b.DBF", cyrillicTable());
    folder.write("notes.txt", "not a table");

    const CliRun run = runCli(folder, {"--to-windows", "--mass", folder.path()});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Задание выполнено\nчисло отконвертированных файлов:2\n");
    EXPECT_EQ(run.err, "");
}

// The same word goes through both directions, and what one case expects as its result is the
// other's starting text.
TEST(Cli, EachDirectionRecodesItsOwnWay)
{
    const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2    ";
    const std::string windows = "\xCF\xF0\xE8\xE2\xE5\xF2    ";
    const struct {
        const char* option;
        bool dosToWindows;
        // References suffice, as dos and windows live until the end of the test.
        const std::string& before;
        const std::string& after;
    } cases[] = {{"--to-windows", true, dos, windows}, {"--to-dos", false, windows, dos}};
    for (const auto& c : cases) {
        // A new folder for each direction, so that each case starts from a table no earlier run
        // has touched.
        TempFolder folder;
        TableLayout table = cyrillicTable();
        table.rows = {{{c.before, "   12"}}};
        const std::string path = folder.write("a.dbf", table);

        EXPECT_EQ(runCli(folder, {c.option, path}).status, 0) << c.option;

        EXPECT_EQ(fileBytes(path), tableBytes(recoded(table, {{{c.after, "   12"}}}, c.dosToWindows))) << c.option;
    }
}

// A table that needs no conversion counts as success with status 0, like a converted one; only the
// missing file gives 1. The cases change their files, so each table is used by one case alone.
TEST(Cli, SingleFileReports)
{
    TempFolder folder;
    const std::string table = folder.write("one.dbf", cyrillicTable());
    const std::string numbers = folder.write("numbers.dbf", numbersOnlyTable());
    const struct {
        std::string path;
        int status;
        std::string out;
    } cases[] = {
        {table, 0, "Файл отконвертирован\n"},
        {numbers, 0, "Файл не нуждается в конвертации\n"},
        {folder.path() + "/missing.dbf", 1,
         "Файл НЕ отконвертирован\n(отказ от конвертации)\nПричина: " + std::string(NO_SUCH_FILE) + "\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, {"--to-windows", c.path});
        EXPECT_EQ(run.status, c.status) << c.path;
        EXPECT_EQ(run.out, c.out) << c.path;
    }
}

// Names in any script reach the program as they are and come back in its report as UTF-8.
TEST(Cli, NamesInAnyScriptReachTheProgram)
{
    TempFolder folder;
    makeFolder(folder.path("Карты района"));
    const std::string table = folder.write("Карты района/Дом Ωμέγα.dbf", cyrillicTable());

    // The listing comes first because it leaves the table as it was: the run after it must still
    // find something to convert.
    const CliRun list = runCli(folder, {"--to-windows", "--mass", "--list", folder.path("Карты района")});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, table + "\n");
    const CliRun single = runCli(folder, {"--to-windows", table});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, "Файл отконвертирован\n");
    EXPECT_EQ(fileBytes(table), tableBytes(recoded(cyrillicTable(), {{{"\xCF\xF0\xE8\xE2\xE5\xF2    ", "   12"}}})));
}

// A job that finds no table ends with status 1, although no table failed. The capture files of
// runCli stand in this folder during the run and must not count as files to recode.
TEST(Cli, EmptyFolderGivesTheNoFilesNotice)
{
    TempFolder folder;
    const CliRun run = runCli(folder, {"--to-windows", "--mass", folder.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Задание НЕ выполнено (нет файлов для перекодировки)\n");
}

// With --mass the path must be a folder. A table given there makes the search itself fail:
// everything is said on standard error, there is no report on standard output, and the table keeps
// its bytes.
TEST(Cli, FailedSearchRecodesNothing)
{
    TempFolder folder;
    const std::string table = folder.write("a.dbf", cyrillicTable());
    const CliRun run = runCli(folder, {"--to-windows", "--mass", table});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvex-cli: " + table + ": это файл, а не папка\n"
                       "Формирование списка файлов для конвертации завершено аварийно\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fileBytes(table), tableBytes(cyrillicTable()));
}

// A table or a folder that is not there, not what the job wants or cannot be read is named with
// what is wrong.
TEST(Cli, APathThatCannotBeUsedIsNamed)
{
    TempFolder folder;
    const std::string missing = folder.path("missing");
    const std::string locked = folder.path("locked");
    makeFolder(locked);
    fs::permissions(pathOf(locked), fs::perms::none);
    // Whether the lock has any effect is tried out, not assumed: if the folder can be read all the
    // same, the case gets an empty path and is left out of the loop.
    const bool lockedIsReadable = platform::namesIn(locked).has_value();  // by root, or on Windows
    const std::string fifo = folder.path("fifo.dbf");
    const bool fifoMade = makeFifo(fifo);
    const std::string table = folder.write("a.dbf", cyrillicTable());
    const std::string notConverted = "quorvex-cli: не отконвертирована: ";
    const std::string searchFailed = "Формирование списка файлов для конвертации завершено аварийно\n";
    // An empty path marks a case that could not be set up on this system. The expectations hold
    // the full text of standard error, so an additional message fails the case too.
    const struct {
        bool mass;
        std::string path;
        std::string err;
    } cases[] = {
        {true, missing, "quorvex-cli: " + missing + ": папка не найдена\n" + searchFailed},
        {true, lockedIsReadable ? "" : locked,
         "quorvex-cli: " + locked + ": папку не удалось прочитать (нет прав на её чтение?)\n" + searchFailed},
        {true, fifoMade ? fifo : "",
         "quorvex-cli: " + fifo + ": это не папка (устройство, канал или сокет)\n" + searchFailed},
        {false, missing, notConverted + missing + ": файл не найден\n"},
        {false, locked, notConverted + locked + ": это папка, а не файл (папку обрабатывает --mass)\n"},
        {false, fifoMade ? fifo : "", notConverted + fifo + ": это не обычный файл (устройство, канал или сокет)\n"},
        {false, readOnly(table), notConverted + table + ": файл только для чтения\n"},
    };
    for (const auto& c : cases) {
        if (c.path.empty())
            continue;
        std::vector<std::string> arguments = {"--to-windows", c.path};
        // Inserted after the direction, which gives "--to-windows", "--mass", path: the order the
        // other tests use.
        if (c.mass)
            arguments.insert(arguments.begin() + 1, "--mass");
        const CliRun run = runCli(folder, arguments);
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_EQ(run.err, c.err) << c.path;
    }
    // The permissions are given back before folder goes out of scope, as an ordinary user can
    // neither list nor empty a directory without them.
    fs::permissions(pathOf(locked), fs::perms::owner_all);
}

// --list prints the paths a job would take and stops there. Either order of the two paths passes:
// whether a folder's own tables come before those of its subfolder is not what is tested here.
TEST(Cli, ListShowsTheJobAndTouchesNothing)
{
    TempFolder folder;
    fs::create_directory(pathOf((folder.path() + "/sub")));
    const std::string first = folder.write("a.dbf", cyrillicTable());
    const std::string second = folder.write("sub/b.dbf", cyrillicTable());

    const CliRun run = runCli(folder, {"--to-windows", "--mass", "--list", folder.path()});

    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out == first + "\n" + second + "\n" || run.out == second + "\n" + first + "\n") << run.out;
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(fileBytes(path), tableBytes(cyrillicTable()));
        // Equal bytes would not reveal a table rewritten with the same contents; the modification
        // time does.
        EXPECT_EQ(modificationTime(path), WRITTEN_AT);
    }
}

// Sets up two tables in the tree and around them the entries that must not add a line to the list:
// a second way to a folder already in the tree, links to a table, a folder and a device outside, a
// link to nothing, and a pipe named like a table.
TEST(Cli, ListSkipsLinksLeadingOutOfTheFolderAndWhatIsNoTable)
{
    TempFolder folder;
    const std::string top = folder.path("tree");
    fs::create_directory(pathOf(top));
    const std::string inside = folder.write("tree/a.dbf", cyrillicTable());
    fs::create_directory(pathOf(folder.path("tree/sub")));
    const std::string deeper = folder.write("tree/sub/b.dbf", cyrillicTable());
    const std::string outsideTable = folder.write("outside.dbf", cyrillicTable());
    fs::create_directory(pathOf(folder.path("elsewhere")));
    folder.write("elsewhere/c.dbf", cyrillicTable());
    // A link's relative target is resolved from the folder that holds the link, so this one leads
    // to tree/sub. Its table can be reached by two names and must be listed under one.
    fs::create_symlink("sub", folder.path("tree/sub-again"));
    fs::create_symlink(outsideTable, folder.path("tree/linked.dbf"));
    // From tree, "../elsewhere" leads to the folder beside it. The message is expected to show
    // where the link ends up, and for that the expectation goes through real().
    fs::create_symlink("../elsewhere", folder.path("tree/elsewhere"));
    fs::create_symlink("gone.dbf", folder.path("tree/dangling.dbf"));
    fs::create_symlink("/dev/null", folder.path("tree/null.dbf"));
    // The pipe is passed over without a word: it is in neither the two lines of output nor the
    // four of errors.
    makeFifo(folder.path("tree/fifo.dbf"));

    const CliRun run = runCli(folder, {"--to-windows", "--mass", "--list", top});

    EXPECT_EQ(run.status, 0);
    // b.dbf once, by the name the listing meets first.
    EXPECT_NE(run.out.find(inside + "\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.find(deeper + "\n") != std::string::npos
                || run.out.find(top + "/sub-again/b.dbf\n") != std::string::npos)
        << run.out;
    // Together with the searches above, the count shows that the two tables are all that was
    // listed, each once.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    for (const std::string& line :
         {"quorvex-cli: пропущена ссылка за пределы папки: " + top + "/linked.dbf -> " + real(outsideTable) + "\n",
          "quorvex-cli: пропущена ссылка за пределы папки: " + top + "/elsewhere -> " + real(folder.path("elsewhere"))
              + "\n",
          "quorvex-cli: пропущена ссылка за пределы папки: " + top + "/null.dbf -> /dev/null\n",
          "quorvex-cli: пропущена ссылка, которая никуда не ведёт: " + top + "/dangling.dbf\n"})
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "in\n" << run.err;
    // The four messages are looked for one by one, so their order is free; the count rules out a
    // fifth.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 4) << run.err;
}

// Output that is lost must not look like success, whether it is a report, a list, a log or merely
// the version: each run has to end with status 1 and say on standard error that something could
// not be done.
TEST(Cli, AReportOrListThatCannotBeWrittenFails)
{
    // On Linux each write to /dev/full fails as on a full disk. Where the device is missing only
    // the closed output is tried.
    const bool full = access("/dev/full", W_OK) == 0;
    for (const std::string& output : {std::string("/dev/full"), CLOSED}) {
        if (output != CLOSED && !full)
            continue;
        for (const std::vector<std::string>& options :
             std::vector<std::vector<std::string>>{{"--to-windows"},
                                                   {"--to-windows", "--list"},
                                                   {"--to-windows", "--mass"},
                                                   {"--to-windows", "--log", "-"},
                                                   {"--version"}}) {
            // A new table for each run, as a run may recode its table before the report fails, and
            // the next would then find nothing to do.
            TempFolder folder;
            const std::string table = folder.write("a.dbf", cyrillicTable());
            std::vector<std::string> arguments = options;
            // --version stands alone, --mass takes the folder and the others take the table. For
            // the log option the last word is "-", so it too gets the table.
            if (options.front() != "--version")
                arguments.push_back(options.back() == "--mass" ? folder.path() : table);

            const CliRun run = runCli(folder, arguments, output);

            EXPECT_EQ(run.status, 1) << output << " " << options.back();
            EXPECT_NE(run.err.find("quorvex-cli: не удалось"), std::string::npos) << output << " " << options.back();
        }
    }
}

// With "-" the log follows the report on the same output. The report keeps its LF line ends and
// the log its CR LF, and the headings without tables are there with a count of 0.
TEST(Cli, LogToStandardOutput)
{
    TempFolder folder;
    const std::string table = folder.write("a.dbf", cyrillicTable());
    const CliRun run = runCli(folder, {"--to-windows", "--log", "-", table});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Файл отконвертирован\n"
                       "======= Число отконвертированных файлов:1\r\n \r\n" + table + "\r\n \r\n"
                       "======= Число файлов не нуждающихся в конвертации:0\r\n \r\n"
                       "======= Число файлов, которые невозможно отконвертировать:0\r\n \r\n");
}

TEST(Cli, UsageErrorsTouchNothing)
{
    TempFolder folder;
    const std::string table = folder.write("a.dbf", cyrillicTable());
    // In turn: no direction, both directions, no path, two paths, an unknown option, and --log
    // without its value. Each must give status 2, which sets a wrong call apart from a job that
    // failed with 1.
    const std::vector<std::vector<std::string>> wrongUsages = {
        {table},
        {"--to-windows", "--to-dos", table},
        {"--to-windows"},
        {"--to-windows", table, table},
        {"--to-windows", "--fast", table},
        {"--to-windows", table, "--log"},
    };
    for (const auto& arguments : wrongUsages) {
        const CliRun run = runCli(folder, arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Использование:"), std::string::npos);
    }
    // One check after the loop covers all six calls, as they were made on the same table.
    EXPECT_EQ(fileBytes(table), tableBytes(cyrillicTable()));
    EXPECT_EQ(modificationTime(table), WRITTEN_AT);
}

TEST(Cli, HelpAndVersion)
{
    TempFolder folder;
    const CliRun help = runCli(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can only match at the very start, so this tests what the text begins
    // with and does not search the rest.
    EXPECT_EQ(help.out.rfind("Использование:", 0), 0u);
    const CliRun version = runCli(folder, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The number is fixed here, so a new version of the program needs a change in this line.
    EXPECT_EQ(version.out, "1.0.0.1\n");
}

namespace {

// Russian words, enough for their page to be told, in the page asked for.
TableLayout wordsTable(bool dos)
{
    // Both literals spell the same 24 characters, in CP866 and in CP1251. The single word of
    // cyrillicTable is recoded without question from either page, while these tables are for tests
    // where the program has to recognise the page by itself.
    TableLayout table;
    table.fields = {{"NAME", 'C', 40}};
    table.rows = {{{dos ? "\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0, \xE3\xAB. \x91\xA0\xA4\xAE\xA2\xA0\xEF"
                        : "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0, \xF3\xEB. \xD1\xE0\xE4\xEE\xE2\xE0\xFF"}}};
    return table;
}

}  // namespace

// --check reads each table of the tree and writes nothing.
TEST(Cli, CheckTellsHowEachTableReads)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path("tree"));
    TableLayout windows = wordsTable(false);
    // The header's mark is set to agree with the text. The line expected for this table shows both
    // findings, the page told from the text and the one the mark names.
    windows.languageDriver = 0xC9;
    const std::string dos = folder.write("tree/dos.dbf", wordsTable(true));
    folder.write("tree/win.dbf", windows);
    folder.write("tree/numbers.dbf", numbersOnlyTable());
    // A file with the right extension but with text inside: it must be reported as not read while
    // the other tables still get their lines.
    const std::string broken = folder.write("tree/broken.dbf", "no table");

    const CliRun run = runCli(folder, {"--check", "--mass", folder.path("tree")});
    EXPECT_EQ(run.status, 1);  // the broken table could not be read
    // An empty name leaves the resolved folder with its separator at the end, ready for the file
    // names to be added.
    const std::string tree = platform::pathInFolder(real(folder.path("tree")), "");
    EXPECT_NE(run.out.find(tree + "dos.dbf: текст CP866, метка 0x65 (CP866)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(tree + "win.dbf: текст CP1251, метка 0xC9 (CP1251)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(tree + "numbers.dbf: текст только ASCII"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(tree + "broken.dbf: не прочитана"), std::string::npos) << run.out;
    EXPECT_EQ(fileBytes(dos), tableBytes(wordsTable(true)));
    EXPECT_TRUE(modificationTime(dos) == WRITTEN_AT);

    // Checking and recoding exclude each other, so a direction beside --check is a wrong call with
    // status 2.
    EXPECT_EQ(runCli(folder, {"--check", "--to-dos", dos}).status, 2);
}

// A second recoding in the same direction is refused unless forced; --no-memo keeps the memo file.
TEST(Cli, ForceAndNoMemo)
{
    TempFolder folder;
    // The text is in the Windows page from the start, which stands for a table already recoded:
    // without --force the run must leave it as it is and still succeed.
    const std::string path = folder.write("t.dbf", wordsTable(false));
    CliRun run = runCli(folder, {"--to-windows", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("не нуждается"), std::string::npos) << run.out;
    EXPECT_EQ(fileBytes(path), tableBytes(wordsTable(false)));

    run = runCli(folder, {"--to-windows", "--force", path});
    EXPECT_EQ(run.status, 0);
    // With --force the bytes from CP1251 are taken for CP866 and recoded once more. The test asks
    // only that the file has changed, not what it became.
    EXPECT_NE(fileBytes(path), tableBytes(wordsTable(false)));

    TableLayout memoTable = wordsTable(true);
    memoTable.version = 0xF5;
    memoTable.fields.push_back({"NOTES", 'M', 10});
    // A memo field holds a reference into the memo file as text, here right-aligned to the ten
    // characters of the field.
    memoTable.rows[0].values.push_back("         8");
    const std::string withMemo = folder.write("m.dbf", memoTable);
    run = runCli(folder, {"--to-windows", withMemo});
    EXPECT_EQ(run.status, 0);
    // m.dbf has no memo file beside it. That is no failure: its other fields are recoded, and the
    // report says so with the table's path.
    EXPECT_NE(run.out.find("мемо-файл таблицы не найден, перекодированы только её поля: " + withMemo),
              std::string::npos)
        << run.out;
    // Built from counted runs of zero bytes, as a string literal would end at its first one. The
    // CP866 letters at the end are what a recoding of the memo would change, so equal bytes
    // afterwards show that the file was left alone.
    const std::string memoBytes = std::string(512, '\0') + std::string(8, '\0') + "\x8F\xE0\xA8";
    folder.write("n.dbf", memoTable);
    folder.write("n.fpt", memoBytes);
    EXPECT_EQ(runCli(folder, {"--to-windows", "--no-memo", folder.path("n.dbf")}).status, 0);
    EXPECT_EQ(fileBytes(folder.path("n.fpt")), memoBytes);
}

// A shapefile's table as the common GIS tools write it, in UTF-8 with a .cpg saying so, is left as
// it was both ways; --check tells its reading and its .cpg.
TEST(Cli, ATableWrittenInUtf8ByOgr2ogrStaysAsItWas)
{
    const std::string ogr2ogr = "/usr/bin/ogr2ogr";
    if (!fs::exists(ogr2ogr))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    TempFolder folder;
    folder.write("streets.csv", "name,kind\nулица Тверская,улица\nНевский проспект,проспект\nплощадь Ленина,площадь\n");
    const std::string table = folder.path("streets.dbf");
    // An assertion and not an expectation, since without the table the rest has nothing to work
    // on; what the tool wrote to its error output is shown with the failure.
    ASSERT_EQ(runProgram(ogr2ogr, {"-f", "ESRI Shapefile", "-lco", "ENCODING=UTF-8", table, folder.path("streets.csv")},
                         folder.path(".ogr-out"), folder.path(".ogr-err")),
              0)
        << fileBytes(folder.path(".ogr-err"));
    const std::string before = fileBytes(table);
    // Both directions run on the same file and are compared with the bytes from before the first,
    // so the second would also show a change left by the first.
    for (const char* direction : {"--to-windows", "--to-dos"}) {
        const CliRun run = runCli(folder, {direction, table});
        EXPECT_EQ(run.status, 0) << direction;
        EXPECT_EQ(run.out, "Файл не нуждается в конвертации\n(текст в UTF-8)\n") << direction;
        EXPECT_EQ(fileBytes(table), before) << direction;
    }
    const CliRun check = runCli(folder, {"--check", table});
    EXPECT_EQ(check.out, table + ": текст UTF-8, метка 0x00 (нет), файл кодировки " + folder.path("streets.cpg")
                             + " \"UTF-8\" (UTF-8)\n");
}

// --check names the index files that a recoding leaves with keys in the old page.
TEST(Cli, CheckNamesTheIndexFilesBesideATable)
{
    TempFolder folder;
    const std::string table = folder.write("people.dbf", wordsTable(true));
    // The contents are no real index: the file has to be recognised by its name beside the table.
    const std::string index = folder.write("people.mdx", "keys");
    const CliRun run = runCli(folder, {"--check", table});
    EXPECT_EQ(run.out, table + ": текст CP866, метка 0x65 (CP866), индекс " + index
                           + " после перекодировки нужно перестроить\n");
}

// The work log says why each table was left as it was, and which index files need a rebuild; so
// does the report of a single table.
TEST(Cli, TheReportsSayWhyATableWasLeftAndWhichIndexesToRebuild)
{
    TempFolder folder;
    fs::create_directory(pathOf(folder.path("tree")));
    const std::string dos = folder.write("tree/dos.dbf", wordsTable(true));
    const std::string index = folder.write("tree/dos.ntx", "keys");
    const std::string win = folder.write("tree/win.dbf", wordsTable(false));
    // The literal is UTF-8, as this source is, so the table holds UTF-8 text without further
    // conversion.
    const std::string utf8 = folder.write("tree/utf8.dbf", oneRecordTable('C', 40, "улица Тверская"));
    const std::string log = folder.path("log.txt");

    // Two of the three tables are left as they were, and the job still succeeds: a table that
    // needs nothing is no failure.
    EXPECT_EQ(runCli(folder, {"--to-windows", "--mass", "--log", log, folder.path("tree")}).status, 0);
    const std::string text = workLogText(log);
    EXPECT_NE(text.find(dos + "\r\n \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(win + "\r\n    (текст уже в кодировке Windows)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(utf8 + "\r\n    (текст в UTF-8)\r\n"), std::string::npos) << text;
    // This section lists only tables that were recoded and have index files: the table's path
    // first, then the index indented below it.
    EXPECT_NE(text.find("======= Таблицы, индексные файлы которых нужно перестроить:1\r\n \r\n" + dos + "\r\n    "
                        + index + "\r\n \r\n"),
              std::string::npos)
        << text;

    // Placed outside tree, so the mass job has not seen it and it is still to be converted. The
    // report of a single table gives the index by its bare name, where the log gives its whole
    // path.
    const std::string single = folder.write("one.dbf", wordsTable(true));
    folder.write("one.cdx", "keys");
    EXPECT_EQ(runCli(folder, {"--to-windows", single}).out,
              "Файл отконвертирован\nИндексные файлы таблицы нужно перестроить: one.cdx\n");
}

#ifdef _WIN32

namespace {

// The text with each LF as CR LF.
std::string withCrLf(const std::string& text)
{
    // Expects a text with bare LF: a CR LF in it would become CR CR LF. The test below therefore
    // first makes sure that the UTF-8 help has no CR.
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

}  // namespace

// To a pipe or a file quorvex-cli writes as Windows' console programs do: in the console's page
// (866 here) with CR LF, a character outside it as '?'; --utf8 keeps UTF-8 with LF.
TEST(Cli, OnWindowsAFileGetsTheConsolesPageWithCrLf)
{
    TempFolder folder;
    const CliRun utf8Help = runCli(folder, {"--help"});
    // The UTF-8 help is the model for the comparison below, so the test ends here if it is not as
    // expected.
    ASSERT_EQ(utf8Help.out.rfind("Использование:\n", 0), 0u) << utf8Help.out;
    EXPECT_EQ(utf8Help.out.find('\r'), std::string::npos);
    const CliRun help = runCli(folder, {"--help"}, "", false);
    EXPECT_EQ(help.status, 0);
    // The first word is also spelled out in CP866 bytes, so that this check does not depend on
    // page_text::encoded as the next one does.
    EXPECT_EQ(help.out.rfind("\x88\xE1\xAF\xAE\xAB\xEC\xA7\xAE\xA2\xA0\xAD\xA8\xA5:\r\n", 0), 0u) << help.out;
    EXPECT_EQ(help.out, withCrLf(page_text::encoded(utf8Help.out, "CP866")));

    makeFolder(folder.path("Карты"));
    const std::string table = folder.write("Карты/Дом Ωμέγα.dbf", cyrillicTable());
    const CliRun list = runCli(folder, {"--to-windows", "--mass", "--list", folder.path("Карты")}, "", false);
    // The name has five Greek letters and the line five question marks: one for each character,
    // not one for each of its UTF-8 bytes.
    EXPECT_EQ(list.out, page_text::encoded(folder.path("Карты/Дом ?????.dbf"), "CP866") + "\r\n");
    const CliRun report = runCli(folder, {"--to-windows", table}, "", false);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out, page_text::encoded("Файл отконвертирован", "CP866") + "\r\n");
    const CliRun missing = runCli(folder, {"--to-windows", folder.path("нет.dbf")}, "", false);
    // Two CRs in a row would mean that a line end had been translated twice.
    EXPECT_EQ(missing.err.find("\r\r"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find(page_text::encoded("не отконвертирована", "CP866")), std::string::npos) << missing.err;
}
#endif

// A table of both Russian pages: --check counts the values of each page, and the work log says
// under the recoded table's path how many values were recoded of how many.
TEST(Cli, TablesOfBothPagesAreCountedAndMended)
{
    TempFolder folder;
    fs::create_directory(pathOf(folder.path("tree")));
    TableLayout table;
    table.fields = {{"NAME", 'C', 30}};
    const char* const dos[] = {"Иванов Иван Иванович", "Петрова Мария Сергеевна", "Сидоренко Пётр Ильич"};
    const char* const win[] = {"Смирнова Анна Павловна", "Волков Григорий Семёнович"};
    // The three values in CP866 come before the two in CP1251, all in one field. These are the 3
    // and 2 that --check has to count.
    for (const char* name : dos)
        table.rows.push_back({{page_text::encoded(name, "CP866")}});
    for (const char* name : win)
        table.rows.push_back({{page_text::encoded(name, "CP1251")}});
    const std::string path = folder.write("tree/mixed.dbf", table);

    const CliRun check = runCli(folder, {"--check", path});
    EXPECT_NE(check.out.find("текст CP866 и CP1251 вперемешку (значений в CP866: 3, в CP1251: 2, не различить: 0)"),
              std::string::npos)
        << check.out;
    const std::string log = folder.path("log.txt");
    EXPECT_EQ(runCli(folder, {"--to-windows", "--mass", "--log", log, folder.path("tree")}).status, 0);
    const std::string text = workLogText(log);
    // Towards Windows only the CP866 values need work, hence 3 of 5; those already in CP1251 are
    // to stay.
    EXPECT_NE(text.find(real(path) + "\r\n    (значения в обеих кодировках: перекодировано 3 из 5)\r\n"),
              std::string::npos)
        << text;
}

#ifndef _WIN32
// Far more tables than the desktop program's list holds: every one listed, recoded and reported,
// in the order of the folders' listings, the memory growing with the paths alone.
TEST(Cli, AnyNumberOfTablesAreListedRecodedAndReported)
{
    // Each of the 50 folders gets 5000 / 50 = 100 tables. Every tenth has Russian text, 10 in a
    // folder, which makes the 500 converted and 4500 unneeded tables of the report.
    constexpr int TABLES = 5000;
    constexpr int FOLDERS = 50;
    constexpr long MEMORY_BOUND_KIB = 64 * 1024;
    TempFolder folder;
    const std::string top = folder.path("tree");
    makeFolder(top);
    std::vector<std::string> tables;
    std::vector<std::string> converted;
    std::vector<std::string> notNeeded;
    for (int f = 0; f < FOLDERS; ++f)
        makeFolder(folder.path("tree/f" + std::to_string(100 + f)));
    // Made folder by folder from the last, each table's name with its number backwards.
    for (int f = FOLDERS - 1; f >= 0; --f) {
        for (int t = TABLES / FOLDERS - 1; t >= 0; --t) {
            // The numbers all have the same width, folders from 100 to 149 and tables from 10000
            // to 14999, so sorting by name and by number gives the same order.
            const std::string name = "tree/f" + std::to_string(100 + f) + "/Таблица "
                                     + std::to_string(10000 + f * 100 + t) + ".dbf";
            const bool russian = t % 10 == 0;
            (russian ? converted : notNeeded)
                .push_back(folder.write(name, russian ? cyrillicTable() : numbersOnlyTable()));
        }
    }
    // The files were created from the last to the first, against the order expected of the
    // program. The two lists were filled along the way and are turned round to match that order.
    for (std::vector<std::string>* list : {&converted, &notNeeded})
        std::reverse(list->begin(), list->end());
    for (int f = 0; f < FOLDERS; ++f)
        for (int t = 0; t < TABLES / FOLDERS; ++t)
            tables.push_back(folder.path("tree/f" + std::to_string(100 + f) + "/Таблица "
                                         + std::to_string(10000 + f * 100 + t) + ".dbf"));

    const MeasuredRun list = measuredCli(folder, {"--to-windows", "--mass", "--list", top});
    EXPECT_EQ(list.run.status, 0) << list.run.err;
    // Compared as a whole, so a missing, repeated or misplaced path fails the test.
    EXPECT_EQ(linesOf(list.run.out), tables);
    if (MEMORY_MEASURED) {
        EXPECT_LT(list.peakKib, MEMORY_BOUND_KIB);
    }

    const std::string log = folder.path("log.txt");
    const MeasuredRun job = measuredCli(folder, {"--to-windows", "--mass", "--log", log, top});
    EXPECT_EQ(job.run.status, 0) << job.run.err;
    EXPECT_EQ(job.run.out,
              "Задание выполнено частично\n"
              "число отконвертированных файлов:500\n"
              "число файлов не нуждающихся в конвертации:4500\n");
    if (MEMORY_MEASURED) {
        EXPECT_LT(job.peakKib, MEMORY_BOUND_KIB);
    }
    const std::vector<std::string> logLines = linesOf(workLogText(log), "\r\n");
    // The log as lines, built in the order it is written: a heading, a line of one space, the
    // paths, and another such line before the next heading.
    std::vector<std::string> expected = {"======= Число отконвертированных файлов:500", " "};
    expected.insert(expected.end(), converted.begin(), converted.end());
    expected.insert(expected.end(), {" ", "======= Число файлов не нуждающихся в конвертации:4500", " "});
    expected.insert(expected.end(), notNeeded.begin(), notNeeded.end());
    expected.insert(expected.end(), {" ", "======= Число файлов, которые невозможно отконвертировать:0", " "});
    EXPECT_EQ(logLines, expected);
    // The last converted table, numbered 14990, is opened as a sample, to show that the end of a
    // long job was really done and not merely counted.
    EXPECT_EQ(fileBytes(converted.back()),
              tableBytes(recoded(cyrillicTable(), {{{"\xCF\xF0\xE8\xE2\xE5\xF2    ", "   12"}}})));
    // Printed in passing runs too, so that the distance to the bound can be followed.
    std::cerr << "peak resident memory, " << TABLES << " tables: list " << list.peakKib << " KiB, job " << job.peakKib
              << " KiB\n";
}

// The memory of a listing grows with its paths' text, not faster: a tree of five times the tables
// takes no more than a few times the paths' own bytes more.
TEST(Cli, ListingMemoryGrowsWithThePathsAlone)
{
    if (!MEMORY_MEASURED)
        GTEST_SKIP() << "resident memory is the sanitizer's";
    long peaks[2] = {};
    std::size_t texts[2] = {};
    const int sizes[2] = {1000, 5000};
    for (int k = 0; k < 2; ++k) {
        // Each size gets a folder of its own, gone before the next, so the second tree holds 5000
        // tables and not 6000.
        TempFolder folder;
        for (int f = 0; f < 20; ++f)
            makeFolder(folder.path("f" + std::to_string(f)));
        // The files are empty, as a listing goes by names. The 40 letters make the paths long, and
        // the 20 folders share the tables evenly: 50 each in the first tree, 250 in the second.
        for (int t = 0; t < sizes[k]; ++t)
            folder.write("f" + std::to_string(t % 20) + "/" + std::string(40, 'x') + std::to_string(t) + ".dbf", "");
        const MeasuredRun list = measuredCli(folder, {"--to-windows", "--mass", "--list", folder.path()});
        EXPECT_EQ(list.run.status, 0);
        peaks[k] = list.peakKib;
        texts[k] = list.run.out.size();
    }
    // The difference of the peaks leaves out what the program takes for itself whatever the size
    // of the tree.
    const long grown = peaks[1] - peaks[0];
    const long textGrown = static_cast<long>((texts[1] - texts[0]) / 1024);
    std::cerr << "listing: " << peaks[0] << " KiB for " << sizes[0] << " tables, " << peaks[1] << " KiB for "
              << sizes[1] << "; the paths' text grew by " << textGrown << " KiB\n";
    // The 4000 additional paths have at least 51 bytes each below the temporary folder, about 199
    // KiB of text, so the bound comes to 1592 KiB or more. Memory growing with the square of the
    // count would soon pass it.
    EXPECT_LT(grown, 8 * textGrown);
}
#endif

TEST(Cli, HelpFitsAnEightyColumnConsole)
{
    TempFolder folder;
    const CliRun help = runCli(folder, {"--help"});
    ASSERT_EQ(help.status, 0);
    // A byte of the form 10xxxxxx continues a character and is not counted: a Cyrillic letter of
    // two bytes is one column. A line may have 79 at most, since a full eightieth column makes
    // some consoles wrap.
    for (const std::string& line : linesOf(help.out)) {
        // Columns are characters: the bytes that start one in UTF-8.
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LT(columns, 80) << line;
    }
}

TEST(Cli, ARelativeFolderIsNamedForWhatIsWrongWithIt)
{
    // Under the current directory, so that a relative path reaches it on Windows too (a path
    // on another drive has none).
    TempFolder folder(fs::current_path());
    const std::string table = folder.write("a.dbf", cyrillicTable());
    const std::string here = utf8Of(fs::current_path());
    // Relative to the directory the tests run in, which the program started from here inherits.
    const std::string relativeTable = utf8Of(fs::relative(pathOf(table), fs::current_path()));
    const std::string relativeMissing = utf8Of(fs::relative(pathOf(folder.path("missing")), fs::current_path()));
    const std::string searchFailed = "Формирование списка файлов для конвертации завершено аварийно\n";
    const struct {
        std::string path;
        std::string err;
    } cases[] = {
        {relativeTable, "quorvex-cli: " + relativeTable + ": это файл, а не папка\n" + searchFailed},
        {relativeMissing, "quorvex-cli: " + relativeMissing + ": папка не найдена\n" + searchFailed},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, {"--to-windows", "--mass", c.path});
        EXPECT_EQ(run.status, 1) << c.path;
        // The message must repeat the path as it was given, relative, and not the absolute one the
        // program may have worked out.
        EXPECT_EQ(run.err, c.err) << c.path << " from " << here;
    }
    // A folder given relative is searched, whatever the search does to the current directory.
    const std::string relativeFolder = utf8Of(fs::relative(pathOf(folder.path()), fs::current_path()));
    const CliRun listed = runCli(folder, {"--to-windows", "--mass", "--list", relativeFolder});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // A listing names its tables by absolute paths even when the folder was given relative: the
    // current directory, the relative folder and the table's name are joined.
    EXPECT_EQ(listed.out, platform::pathInFolder(platform::pathInFolder(here, relativeFolder), "a.dbf") + "\n");
}

#ifndef _WIN32
// A backslash in a name is shown doubled, so that a name holding the four characters "\x0A"
// cannot be taken for one holding a line break.
TEST(Cli, ABackslashInANameIsToldFromAnEscapedControlCharacter)
{
    // Three names that could be confused: one with a real line break, one with the characters \x0A
    // written out, and one with a lone backslash. In the source each backslash of a name is itself
    // doubled.
    TempFolder folder;
    folder.write("a\n.dbf", cyrillicTable());
    folder.write("a\\x0A.dbf", cyrillicTable());
    folder.write("b\\.dbf", cyrillicTable());
    const CliRun run = runCli(folder, {"--to-windows", "--mass", "--list", folder.path()});
    EXPECT_EQ(run.status, 0);
    // The line break comes out as \x0A and each real backslash as two, so every name stays on one
    // line. The order is that of the names themselves: the line break (0x0A) sorts before the
    // backslash (0x5C), and a before b.
    EXPECT_EQ(run.out,
              folder.path("a\\x0A.dbf") + "\n" + folder.path("a\\\\x0A.dbf") + "\n" + folder.path("b\\\\.dbf") + "\n");
}
#endif
