/*
 * Checks how a finished job is reported: the message box with its counts, the work log written
 * after Yes, and the text editor that is run on that log. The tests set the shared jobSettings and
 * jobTally by hand, or have TALLYRESULT or a whole RUNJOB fill them, and queue the user's answers
 * in platform.shell before calling JOBREPORT. Afterwards they read the recorded boxes,
 * driverState.status, the bytes of the log and the record the test editor leaves. Tests that go
 * through several cases in a loop reset whatever the next case would otherwise inherit, such as
 * messages, the home folder or installed editors.
 */
#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "JobFixture.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "recode/QuorvexSub.h"
#include "NonRegularFiles.h"
#include "recode/RecodeJournal.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Puts CR LF after every line, the last one included: {"a", "b"} gives "a\r\nb\r\n".
std::string linesEndingInCrLf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The names in the folder; none when there is no such folder.
std::set<fs::path> namesIn(const fs::path& folder)
{
    std::set<fs::path> names;
    // With an error code the iterator does not throw for a missing folder but becomes the end
    // iterator, so the loop does not run. The case that removes the home folder relies on this.
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        names.insert(entry.path());
    return names;
}

// Sets up the outcome of a job without running it, so a test can report any mix of counts, even
// 2000 files, without making tables.
class Report : public JobFixture {
protected:
    // A tally of the given counts over a job of n files.
    void tally(ProcessingMode mode, int n, int converted, int notNeeded, int failed)
    {
        // Sets the counts alone. That is enough for the message box, but a test that lets the log
        // be written must also fill the file list and the lists of numbers.
        jobSettings.mode = mode;
        jobSettings.fileCount = n;
        jobTally.convertedCount = converted;
        jobTally.notNeededCount = notNeeded;
        jobTally.failedCount = failed;
    }

    // A mass job of one file per outcome, the user answering Yes.
    bool reportMixedJobAnsweredYes()
    {
        tally(ProcessingMode::MassProcessing, 3, 1, 1, 1);
        jobSettings.fileList[0] = "/data/P1.dbf";
        jobSettings.fileList[1] = "/data/P2.dbf";
        jobSettings.fileList[2] = "/data/P3.dbf";
        // The outcome lists hold file numbers counted from 1, not indexes: 1 means fileList[0], 2
        // means fileList[1].
        jobTally.convertedList[0] = 1;
        jobTally.notNeededList[0] = 2;
        jobTally.failedList[0] = 3;
        // Assigning replaces answers left from an earlier call, so the helper can be used in a
        // loop.
        platform.shell.answers = {ANSWER_YES};
        return JOBREPORT();
    }

    // The record comes into being when the test editor runs, so a missing file means that no
    // editor was started.
    std::string editorRecordText() const { return fs::exists(editorRecord) ? fileBytes(editorRecord) : "not run"; }
};

TEST_F(Report, MessageOfEachOutcome)
{
    // In a mass job, failures decide first: any failed file gives the error icon and all three
    // counts. Without failures, files that needed nothing give the exclamation icon and two
    // counts, and a job with everything converted shows one count. A single file gets a plain
    // sentence and an OK button in place of the question.
    const auto single = ProcessingMode::SingleFile;
    const auto mass = ProcessingMode::MassProcessing;
    const struct {
        ProcessingMode mode;
        int n, converted, notNeeded, failed;
        const char* text;
        unsigned style;
    } cases[] = {
        {single, 1, 1, 0, 0, "Файл отконвертирован", BOX_OK | BOX_ICONINFORMATION},
        {single, 1, 0, 0, 1, "Файл НЕ отконвертирован\r\n(отказ от конвертации)", BOX_OK | BOX_ICONHAND},
        {single, 1, 0, 1, 0, "Файл не нуждается в конвертации", BOX_OK | BOX_ICONEXCLAMATION},
        {mass, 3, 3, 0, 0, "Задание выполнено\r\nчисло отконвертированных файлов:3\r\n\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_YESNO | BOX_ICONINFORMATION},
        {mass, 4, 0, 0, 4,
         "Задание выполнено с ошибками\r\nчисло отконвертированных файлов:0\r\n"
         "число файлов не нуждающихся в конвертации:0\r\nчисло файлов, которые невозможно отконвертировать:4\r\n"
         "\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_YESNO | BOX_ICONHAND},
        {mass, 2000, 1000, 999, 1,
         "Задание выполнено с ошибками\r\nчисло отконвертированных файлов:1000\r\n"
         "число файлов не нуждающихся в конвертации:999\r\nчисло файлов, которые невозможно отконвертировать:1\r\n"
         "\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_YESNO | BOX_ICONHAND},
        {mass, 3, 1, 2, 0,
         "Задание выполнено частично\r\nчисло отконвертированных файлов:1\r\n"
         "число файлов не нуждающихся в конвертации:2\r\n\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_YESNO | BOX_ICONEXCLAMATION},
    };
    for (const auto& c : cases) {
        tally(c.mode, c.n, c.converted, c.notNeeded, c.failed);
        platform.shell.messages.clear();
        // A single file's box offers just OK. The mass job is answered No, so no case here may
        // write a log, which is checked after the loop.
        const int answer = c.mode == single ? ANSWER_OK : ANSWER_NO;
        platform.shell.answers = {answer};

        EXPECT_TRUE(JOBREPORT());

        ASSERT_EQ(platform.shell.messages.size(), 1u) << c.text;
        EXPECT_EQ(platform.shell.messages[0].text, c.text);
        EXPECT_EQ(platform.shell.messages[0].title, "Quorvex");
        EXPECT_EQ(platform.shell.messages[0].style, c.style | BOX_TASKMODAL) << c.text;
        // The answer itself stays in the status when no editor is run.
        EXPECT_EQ(driverState.status, answer);
    }
    EXPECT_FALSE(fs::exists(logPath()));
}

TEST_F(Report, NoWorkLogWithoutYes)
{
    // An editor is available, so "not run" at the end shows that it was not called, not that it
    // could not be found.
    installEditorOnPath("gedit");
    writeFile(logPath(), "log of an earlier job\r\n");
    // An answer of 0 is neither Yes nor No and has to act like No: whatever is not Yes leaves the
    // log alone.
    for (const int answer : {ANSWER_NO, 0}) {
        tally(ProcessingMode::MassProcessing, 2, 1, 1, 0);
        platform.shell.answers = {answer};

        EXPECT_TRUE(JOBREPORT());

        EXPECT_EQ(driverState.status, answer);
    }
    EXPECT_EQ(fileBytes(logPath()), "log of an earlier job\r\n");
    EXPECT_EQ(editorRecordText(), "not run");
}

TEST_F(Report, WorkLogOfOneFilePerOutcome)
{
    // The blanks before the dot here and at the start of the next name must reach the log
    // unchanged. A character field with bytes above 7F is converted, while a numeric field with a
    // plain digit needs no conversion.
    const std::string converted = scratch.write("P1 .dbf", oneRecordTable('C', 4, "\x8F\xE0"));
    const std::string notNeeded = scratch.write(" P2.dbf", oneRecordTable('N', 3, "  7"));
    // This path is listed but never written, which makes the third file fail with a reason the log
    // can quote.
    const std::string failed = scratch.path("P3.dbf");
    jobSettings.mode = ProcessingMode::MassProcessing;
    for (const std::string& path : {converted, notNeeded, failed})
        listFile(path);
    platform.shell.answers = {ANSWER_YES};

    EXPECT_TRUE(RUNJOB());

    // The log has three sections in a fixed order. A line with one blank follows each heading and
    // each list of paths, and the reason for a failure stands indented under its path.
    EXPECT_EQ(fileBytes(logPath()), linesEndingInCrLf({
                                        "======= Число отконвертированных файлов:1",
                                        " ",
                                        converted,
                                        " ",
                                        "======= Число файлов не нуждающихся в конвертации:1",
                                        " ",
                                        notNeeded,
                                        " ",
                                        "======= Число файлов, которые невозможно отконвертировать:1",
                                        " ",
                                        failed,
                                        "    (нет такого файла или папки)",
                                        " ",
                                    }));
}

TEST_F(Report, WorkLogOfAJobAllConverted)
{
    jobSettings.mode = ProcessingMode::MassProcessing;
    const std::string first = scratch.write("a.dbf", oneRecordTable('C', 4, "\x8F\xE0"));
    const std::string second = scratch.write("b.dbf", oneRecordTable('C', 4, "\xA2\xA5"));
    listFile(first);
    listFile(second);
    platform.shell.answers = {ANSWER_YES};

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(platform.shell.messages[0].style, BOX_YESNO | BOX_ICONINFORMATION | BOX_TASKMODAL);
    // A section without files keeps its heading and the blank line after it, but has no second
    // blank line, as there is no list to close.
    EXPECT_EQ(fileBytes(logPath()), linesEndingInCrLf({
                                        "======= Число отконвертированных файлов:2",
                                        " ",
                                        first,
                                        second,
                                        " ",
                                        "======= Число файлов не нуждающихся в конвертации:0",
                                        " ",
                                        "======= Число файлов, которые невозможно отконвертировать:0",
                                        " ",
                                    }));
}

TEST_F(Report, YesWritesTheLogThenWaitsForTheEditor)
{
    // The exit status 7 differs from the answers, so it can be recognised in driverState.status
    // later.
    installEditorOnPath("gedit", 7);
    // Longer text in place beforehand would show through at the end if the new log were written
    // over it without removing the rest.
    writeFile(logPath(), "a much longer log of an earlier job, every byte of which must go\r\n");

    EXPECT_TRUE(reportMixedJobAnsweredYes());

    // The record shows that the editor received the log's path and that the log was already in
    // place when it ran.
    EXPECT_EQ(editorRecordText(), "1\n" + logPath().string() + "\nexists\n");
    // An exit status is known once the editor has ended, so finding it here shows that the report
    // waited. It replaces the answer Yes.
    EXPECT_EQ(driverState.status, 7);
    EXPECT_EQ(fileBytes(logPath()).rfind("======= Число отконвертированных файлов:1\r\n", 0), 0u);
    EXPECT_EQ(fileBytes(logPath()).find("earlier"), std::string::npos);
    EXPECT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.stopCount, 0);
}

TEST_F(Report, TheFirstEditorOfTheListThatIsOnPathIsRun)
{
    // Since the status is the position plus 10, it tells which editor ran. In the second case
    // leafpad has 10, featherpad 11 and gnome-text-editor 12, and 12 is expected because
    // gnome-text-editor comes first in the program's own list. The preferred editor is installed
    // last in every case, so the order of installing cannot give the right result by chance.
    const struct {
        std::vector<std::string> installed;  // exit status: position in this list + 10
        int expectedStatus;
    } cases[] = {
        {{"xdg-open", "kate"}, 11},
        {{"leafpad", "featherpad", "gnome-text-editor"}, 12},
        {{"xdg-open"}, 10},
    };
    for (const auto& c : cases) {
        // Editors of the case before would otherwise still be found and could win.
        fs::remove_all(bin);
        fs::create_directory(bin);
        for (std::size_t i = 0; i < c.installed.size(); ++i)
            installEditorOnPath(c.installed[i], static_cast<int>(i) + 10);

        EXPECT_TRUE(reportMixedJobAnsweredYes());

        EXPECT_EQ(driverState.status, c.expectedStatus) << c.installed.back();
    }
}

TEST_F(Report, NoEditorFoundGivesMinusOneAndSaysWhereTheLogIs)
{
    // No editor has been installed, yet the report succeeds, because the log itself was written.
    EXPECT_TRUE(reportMixedJobAnsweredYes());

    EXPECT_EQ(driverState.status, -1);
    // The first box is the question about the log, the second the notice checked below.
    ASSERT_EQ(platform.shell.messages.size(), 2u);
    // The names in this text stand in the order of preference that the test above relies on, so a
    // change to the list touches both.
    EXPECT_EQ(platform.shell.messages[1].text,
              "Протокол работы записан в файл:\r\n" + logPath().string() +
                  "\r\n\r\nПоказать его не удалось: текстовый редактор не найден или не запускается.\r\n"
                  "Искали: gnome-text-editor, gedit, kate, kwrite, mousepad, pluma, xed, featherpad, leafpad, xdg-open.");
    EXPECT_EQ(platform.shell.messages[1].style, BOX_OK | BOX_ICONEXCLAMATION | BOX_TASKMODAL);
    EXPECT_EQ(platform.shell.stopCount, 0);
    EXPECT_TRUE(fs::exists(logPath()));
}

TEST_F(Report, AnEditorInTheCurrentFolderIsNeverRun)
{
    // Two editors lie in wait: one in what becomes the current folder, one in a folder reached by
    // a relative path. If either ran, it would leave the record.
    installEditor(scratch.path("gedit"), editorRecord, 0);
    fs::create_directory(scratch.path("relative"));
    installEditor(scratch.path("relative/gedit"), editorRecord, 0);
    const CurrentDirectoryGuard inScratch(scratch.path());
    // An empty entry in PATH stands for the current folder, so "", ":" and "::" name it just as
    // "." does. The others are relative paths, whose meaning changes with the current folder. None
    // of them may lead to an editor.
    for (const char* path : {"", ".", ":", "::", ".:", "relative", "./relative", "relative:."}) {
        const ScopedEnvironment pathVariable("PATH", path);

        EXPECT_TRUE(reportMixedJobAnsweredYes());

        EXPECT_EQ(driverState.status, -1) << '"' << path << '"';
        EXPECT_EQ(editorRecordText(), "not run") << '"' << path << '"';
    }
}

TEST_F(Report, ALogThatCannotBeWrittenEndsTheProgramWithAnErrorReport)
{
    installEditorOnPath("gedit");
    const fs::path elsewhere = scratch.path("elsewhere.txt");
    // Known content in the target of the symlink shows afterwards whether the log was written
    // through the link.
    writeFile(elsewhere, "untouched");
    const std::string notAFile = "на этом месте не обычный файл, а канал, устройство или сокет";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string reason;
    } cases[] = {
        {"a folder at the log's place", [&] { fs::create_directory(logPath()); }, "на этом месте папка"},
        {"a symlink to a file", [&] { fs::create_symlink(elsewhere, logPath()); }, "на этом месте символьная ссылка"},
        {"a symlink to nothing", [&] { fs::create_symlink(scratch.path("nothing.txt"), logPath()); },
         "на этом месте символьная ссылка"},
        // Opening the FIFO for writing would wait for a reader for ever.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(logPath().c_str(), 0644), 0); }, notAFile},
        {"a socket", [&] { ASSERT_TRUE(makeSocket(logPath())); }, notAFile},
        {"a home folder that does not exist", [&] { fs::remove_all(home); }, "нет такого файла или папки"},
    };
    for (const auto& c : cases) {
        // Earlier cases leave a folder, link, FIFO or socket at the log's place, and the last one
        // removes the home folder. Removing a symlink this way does not touch the file it points
        // to.
        fs::remove_all(home);
        fs::create_directory(home);
        c.prepare();
        // Taken after the preparation, so the comparison finds both a leftover temporary file and
        // an obstacle that was removed.
        const std::set<fs::path> before = namesIn(home);
        platform.shell.messages.clear();
        platform.shell.stopCount = 0;
        ::alarm(20);

        // Should the report block on the FIFO, the alarm set above ends the process after 20
        // seconds, so the test run cannot hang.
        EXPECT_FALSE(reportMixedJobAnsweredYes()) << c.what;

        ::alarm(0);
        EXPECT_EQ(namesIn(home), before) << c.what;
        // The question comes first and is answered Yes; the error appears as a second box.
        ASSERT_EQ(platform.shell.messages.size(), 2u) << c.what;
        EXPECT_EQ(platform.shell.messages[1].text,
                  "Не удалось записать протокол работы\r\n" + logPath().string() + "\r\n" + c.reason)
            << c.what;
        EXPECT_EQ(platform.shell.messages[1].style, BOX_OK | BOX_ICONHAND | BOX_TASKMODAL);
        // A log that cannot be written ends the program with status 1, whereas a missing editor
        // lets it go on.
        EXPECT_EQ(platform.shell.stopCount, 1) << c.what;
        EXPECT_EQ(platform.shell.exitStatus, 1) << c.what;
        EXPECT_EQ(editorRecordText(), "not run") << c.what;
    }
    EXPECT_EQ(fileBytes(elsewhere), "untouched");
    // Opening a dangling symlink for writing would create its target, so this file must still be
    // missing.
    EXPECT_FALSE(fs::exists(scratch.path("nothing.txt")));
}

TEST_F(Report, TheLogReplacesAnEarlierOneWithoutWritingThroughIt)
{
    const fs::path other = scratch.path("other.txt");
    // In the second case the log's name and other.txt are one file. Emptying and refilling it in
    // place would change both, so the log has to be a new file that takes over the name.
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"an earlier, longer log", [&] { writeFile(logPath(), std::string(10000, 'x')); }},
        {"another name of another file", [&] { fs::create_hard_link(other, logPath()); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(home);
        fs::create_directory(home);
        // Must come before the preparation, since a hard link needs an existing file.
        writeFile(other, "the other file");
        c.prepare();

        EXPECT_TRUE(reportMixedJobAnsweredYes()) << c.what;

        EXPECT_EQ(fileBytes(logPath()).rfind("======= Число отконвертированных файлов:1\r\n \r\n/data/P1.dbf\r\n", 0),
                  0u)
            << c.what;
        // The new log contains no letter x of its own, so a single one would be a remnant of the
        // 10000 written before.
        EXPECT_EQ(fileBytes(logPath()).find('x'), std::string::npos) << c.what;
        EXPECT_EQ(fileBytes(other), "the other file") << c.what;
        // Nothing but the log may remain in the folder, such as a temporary file used on the way.
        EXPECT_EQ(namesIn(home), std::set<fs::path>{logPath()}) << c.what;
    }
}

// A file may grow only so far: the log's writes fail part-way with EFBIG.
TEST_F(Report, AWriteThatFailsLeavesTheOldLogAndNothingElse)
{
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a file outgrows the limit. Ignored, it lets the
    // write return an error that the code under test can handle.
    const auto noSignal = std::signal(SIGXFSZ, SIG_IGN);
    writeFile(logPath(), "log of an earlier job\r\n");
    tally(ProcessingMode::MassProcessing, 1, 1, 0, 0);
    // This path alone is 210 bytes long, so the log is sure to pass the limit of 100 bytes set
    // below.
    jobSettings.fileList[0] = "/data/" + std::string(200, 'p') + ".dbf";
    jobTally.convertedList[0] = 1;
    struct rlimit small = before;
    // Lowers the soft limit and keeps the hard one, so the old value can be set again without
    // special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    // Called directly, without the message box and the editor, so that little else runs while the
    // limit holds for the whole process.
    const bool written = WRITEWORKLOG(logPath().string());

    ::setrlimit(RLIMIT_FSIZE, &before);
    // Both settings go back before the first expectation, so a failing check can write its output
    // without running into the limit.
    std::signal(SIGXFSZ, noSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(platform::textFiles().lastError(), "файл слишком большой");
    EXPECT_EQ(fileBytes(logPath()), "log of an earlier job\r\n");
    EXPECT_EQ(namesIn(home), std::set<fs::path>{logPath()});
}

TEST_F(Report, ADamagedTableIsNamedWithItsJournal)
{
    const std::string damaged = "/data/P2.dbf";
    jobSettings.fileList[0] = "/data/P1.dbf";
    jobSettings.fileList[1] = damaged;
    jobSettings.fileList[2] = "/data/P3.dbf";

    jobSettings.mode = ProcessingMode::SingleFile;
    jobSettings.fileCount = 1;
    // The number counts from 1, so 2 picks fileList[1]. The message names the file that was
    // tallied, although fileCount is 1.
    TALLYRESULT(2, Damaged);
    EXPECT_TRUE(JOBREPORT());
    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.messages[0].text, "Файл ПОВРЕЖДЕН (не удалось восстановить)\r\n" + damaged
                                                   + "\r\nИсходные данные таблицы сохранены в журнале:\r\n"
                                                   + journalPathOf(damaged));
    EXPECT_EQ(platform.shell.messages[0].style, BOX_OK | BOX_ICONHAND | BOX_TASKMODAL);

    // Without a fresh tally the damaged file of the first half would be counted a second time in
    // the mass job.
    jobTally = JobTally{};
    jobSettings.mode = ProcessingMode::MassProcessing;
    jobSettings.fileCount = 3;
    TALLYRESULT(1, Recoded);
    TALLYRESULT(2, Damaged);
    TALLYRESULT(3, IoFailed);
    platform.shell.messages.clear();
    platform.shell.answers = {ANSWER_YES};
    installEditorOnPath("gedit");
    EXPECT_TRUE(JOBREPORT());
    ASSERT_EQ(platform.shell.messages.size(), 1u);
    // A damaged table also counts as failed: the 2 covers the damaged file and the one with the
    // I/O failure, and the extra line says how many of them are damaged.
    EXPECT_EQ(platform.shell.messages[0].text,
              "Задание выполнено с ошибками\r\nчисло отконвертированных файлов:1\r\n"
              "число файлов не нуждающихся в конвертации:0\r\nчисло файлов, которые невозможно отконвертировать:2\r\n"
              "из них ПОВРЕЖДЕНЫ (не удалось восстановить):1\r\n\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?");
    EXPECT_EQ(platform.shell.messages[0].style, BOX_YESNO | BOX_ICONHAND | BOX_TASKMODAL);
    // The damaged table appears twice, among the failures and in a section of its own that names
    // its journal. In the logs of the jobs without damage above, this section does not appear at
    // all.
    EXPECT_EQ(fileBytes(logPath()), linesEndingInCrLf({
                                        "======= Число отконвертированных файлов:1",
                                        " ",
                                        "/data/P1.dbf",
                                        " ",
                                        "======= Число файлов не нуждающихся в конвертации:0",
                                        " ",
                                        "======= Число файлов, которые невозможно отконвертировать:2",
                                        " ",
                                        damaged,
                                        "/data/P3.dbf",
                                        " ",
                                        "======= Файлы ПОВРЕЖДЕНЫ (не удалось восстановить):1",
                                        " ",
                                        damaged,
                                        "Исходные данные таблицы сохранены в журнале: " + journalPathOf(damaged),
                                        " ",
                                    }));
}

// A table listed through a link keeps its journal beside the table itself, and that is named.
TEST_F(Report, TheJournalOfATableListedThroughALinkIsNamedWhereItLies)
{
    ::mkdir(scratch.path("real").c_str(), 0755);
    const std::string table = scratch.write("real/P2.dbf", std::string("table"));
    const std::string link = scratch.path("P2.dbf");
    // The listed path and the table are in different folders, so a journal path made from the
    // link's name would point to the wrong place.
    ASSERT_EQ(::symlink(table.c_str(), link.c_str()), 0);
    jobSettings.fileList[0] = link;
    jobSettings.mode = ProcessingMode::SingleFile;
    jobSettings.fileCount = 1;
    TALLYRESULT(1, Damaged);
    EXPECT_TRUE(JOBREPORT());
    ASSERT_EQ(platform.shell.messages.size(), 1u);
    // The message names the table as the user listed it, by the link, but the journal by the
    // table's real path. realPath also resolves links further up, in case the scratch folder
    // itself is reached through one.
    EXPECT_EQ(platform.shell.messages[0].text, "Файл ПОВРЕЖДЕН (не удалось восстановить)\r\n" + link
                                                   + "\r\nИсходные данные таблицы сохранены в журнале:\r\n"
                                                   + journalPathOf(*platform::realPath(table)));
}

TEST_F(Report, AReadOnlyHomeFolderEndsTheProgramWithAnErrorReport)
{
    // Permission bits do not stop root from writing, so the failure expected here would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    // The folder can still be entered and listed, but no name can be created in it, so the log
    // cannot be placed there.
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_FALSE(reportMixedJobAnsweredYes());

    // The question is still asked first; the missing right shows up when the log is written after
    // Yes.
    ASSERT_EQ(platform.shell.messages.size(), 2u);
    EXPECT_EQ(platform.shell.messages[1].text,
              "Не удалось записать протокол работы\r\n" + logPath().string() + "\r\nнет прав доступа");
    EXPECT_EQ(platform.shell.exitStatus, 1);
}

}  // namespace
