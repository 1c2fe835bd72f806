// Tables on hostile ground: journals planted beside them, links and hard links that lead their
// memo files elsewhere.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <thread>

#include "FaultRuns.h"
#include "FileBytes.h"
#include "JobSettings.h"
#include "JournalFormat.h"
#include "MemoBuilder.h"
#include "QuorvexSub.h"
#include "RecodeJournal.h"
#include "TempFolder.h"

namespace {

constexpr bool DOS_TO_WINDOWS = true;

// "Примечание" in CP866.
const std::string NOTE_866 = "\x8F\xE0\xA8\xAC\xA5\xE7\xA0\xAD\xA8\xA5";

// A FoxPro table of one record whose memo field points at the one memo of `memo`.
struct TableAndMemo {
    TableLayout table;
    std::string memo;
};

TableAndMemo foxTable(const std::string& note = NOTE_866)
{
    MemoFileLayout layout;
    layout.memos = {{note}};
    const MemoFileBytes memo = memoFileBytes(layout);
    TableAndMemo result;
    result.table.version = 0xF5;
    result.table.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
    result.table.rows = {{{NOTE_866, memoField(memo.blocks[0])}}};
    result.memo = memo.bytes;
    return result;
}

// A journal in the program's own layout, whole and sealed, that names the files given and puts
// `planted` at `at` in the memo file it names; let go, as an interrupted run leaves it.
void plantJournal(const std::string& tablePath, const std::string& memoName, const std::string& codePageName,
                  const std::string& planted, std::uint64_t at = 0)
{
    JournalWriter journal;
    JournalHead head;
    head.tableSize = std::filesystem::file_size(pathOf(tablePath));
    head.memoName = memoName;
    head.codePageName = codePageName;
    head.codePageText = planted;
    std::string reason;
    const std::string other(planted.size(), '-');
    ASSERT_TRUE(beginJournal(journal, tablePath, head, reason)) << reason;
    ASSERT_TRUE(journalChanges(journal, JournalTarget::Memo, at, planted.data(), other.data(), planted.size(), reason))
        << reason;
    ASSERT_TRUE(commitJournal(journal, reason)) << reason;
    letGoOfJournal(journal);
}

}  // namespace

// A journal names only the memo and code-page files the program itself finds beside its table.
// One that names any other file, the table itself or a path is not the table's: it and the
// table are left alone, and nothing it names is written.
TEST(HostileGround, AJournalNamingAnotherFileIsForeign)
{
    TempFolder folder;
    std::filesystem::create_directory(pathOf(folder.path("victim")));
    const std::string victim = folder.write("victim/t.fpt", "someone's notes");
    const std::string victimKeys = folder.write("victim/keys", "someone's keys");
    const struct {
        const char* what;
        std::string memoName;
        std::string codePageName;
    } cases[] = {
        {"a memo name that leads up and out", "../victim/t.fpt", ""},
        {"a code-page name that leads up and out", "", "../victim/keys"},
        {"the table as its code-page file", "", "t.dbf"},
        {"the table as its memo file", "t.dbf", ""},
        {"an absolute memo path", victim, ""},
        {"an absolute code-page path", "", victimKeys},
        {"a memo name of another extension", "t.txt", ""},
        {"a code-page name of another table", "", "u.cpg"},
    };
    const TableAndMemo fox = foxTable();
    for (const auto& c : cases) {
        const std::string path = folder.write("t.dbf", fox.table);
        const std::string memo = folder.write("t.fpt", fox.memo);
        const std::string codePage = folder.write("t.cpg", "866");
        plantJournal(path, c.memoName, c.codePageName, "PLANTED");
        const std::string journal = fileBytes(journalPathOf(path));
        EXPECT_EQ(CHECKTABLE(path), OpenFailed) << c.what;
        EXPECT_EQ(QUORVEXSUB(path, DOS_TO_WINDOWS), OpenFailed) << c.what;
        EXPECT_NE(recodeDetails.problem.find(journalPathOf(path)), std::string::npos) << c.what << ": " << recodeDetails.problem;
        EXPECT_TRUE(fileBytes(path) == tableBytes(fox.table)) << c.what;
        EXPECT_TRUE(fileBytes(memo) == fox.memo) << c.what;
        EXPECT_EQ(fileBytes(codePage), "866") << c.what;
        EXPECT_EQ(fileBytes(victim), "someone's notes") << c.what;
        EXPECT_EQ(fileBytes(victimKeys), "someone's keys") << c.what;
        EXPECT_EQ(fileBytes(journalPathOf(path)), journal) << c.what;
        std::filesystem::remove(pathOf(journalPathOf(path)));
    }
    // The names the program itself gives, in the letter case found beside the table, are its own.
    const std::string path = folder.write("t.dbf", fox.table);
    std::filesystem::remove(pathOf(folder.path("t.fpt")));
    std::filesystem::remove(pathOf(folder.path("t.cpg")));
    const std::string memo = folder.write("t.FPT", fox.memo);
    folder.write("t.CPG", "866");
    const std::size_t note = fox.memo.find(NOTE_866);
    plantJournal(path, "t.FPT", "t.CPG", "PLANTED", note);
    EXPECT_EQ(CHECKTABLE(path), Recoded) << recodeDetails.problem;
    EXPECT_EQ(fileBytes(memo).substr(note, 7), "PLANTED");
    EXPECT_EQ(fileBytes(folder.path("t.CPG")), "PLANTED");
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path))));
}

namespace {

// A mass job of the batch front end, DOS to Windows, over the folder.
RunOutcome massJob(const std::string& folder) { return runWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder}, {}, true); }

// The table and memo file as one recoding leaves them.
TableAndMemo recodedOnce(const TempFolder& folder, const TableAndMemo& fox)
{
    std::filesystem::create_directory(pathOf(folder.path("reference")));
    const std::string path = folder.write("reference/t.dbf", fox.table);
    folder.write("reference/t.fpt", fox.memo);
    EXPECT_EQ(runProbe(path, ""), "0");
    return {TableLayout{}, fileBytes(folder.path("reference/t.fpt"))};
}

}  // namespace

// The memo file follows the link rule of tables: one that leads outside the job's folder makes
// its table "cannot be converted", and nothing is written; the table where the memo really lies
// recodes it once.
TEST(HostileGround, AMemoFileLinkedFromOutsideTheFolderIsNotRecoded)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    const std::string once = recodedOnce(folder, fox).memo;
    for (const char* name : {"tree", "outside"})
        std::filesystem::create_directory(pathOf(folder.path(name)));
    const std::string inside = folder.write("tree/t.dbf", fox.table);
    const std::string outside = folder.write("outside/t.dbf", fox.table);
    const std::string memo = folder.write("outside/t.fpt", fox.memo);
    std::filesystem::create_symlink("../outside/t.fpt", pathOf(folder.path("tree/t.fpt")));

    const RunOutcome run = massJob(folder.path("tree"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(fileBytes(inside) == tableBytes(fox.table));
    EXPECT_TRUE(fileBytes(memo) == fox.memo);
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(inside))));

    EXPECT_EQ(runProbe(inside, ""), "1");  // alone, its folder is the table's own
    EXPECT_EQ(runProbe(outside, ""), "0");
    EXPECT_TRUE(fileBytes(memo) == once);
}

// One memo file shared by two tables through a hard link is recoded once in a job: the second
// table to reach it cannot be converted.
TEST(HostileGround, AMemoFileSharedByTwoTablesIsRecodedOnce)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    const std::string once = recodedOnce(folder, fox).memo;
    std::filesystem::create_directory(pathOf(folder.path("tree")));
    const std::string a = folder.write("tree/a.dbf", fox.table);
    const std::string b = folder.write("tree/b.dbf", fox.table);
    const std::string memo = folder.write("tree/a.fpt", fox.memo);
    std::filesystem::create_hard_link(pathOf(memo), pathOf(folder.path("tree/b.fpt")));

    const RunOutcome run = massJob(folder.path("tree"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("число отконвертированных файлов:1"), std::string::npos) << run.output;
    EXPECT_TRUE(fileBytes(memo) == once);
    EXPECT_EQ((fileBytes(a) == tableBytes(fox.table)) + (fileBytes(b) == tableBytes(fox.table)), 1);
}

// A listed folder replaced by a link to a folder outside while the job runs: the tables reached
// through it are outside the job's folder when they are opened, and are left alone.
TEST(HostileGround, AFolderSwappedForALinkDuringAJobChangesNothingOutside)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    for (const char* name : {"tree", "tree/a", "tree/b", "outside"})
        std::filesystem::create_directory(pathOf(folder.path(name)));
    const std::string tables[] = {folder.write("tree/a/t.dbf", fox.table), folder.write("tree/b/t.dbf", fox.table)};
    const std::string outside = folder.write("outside/t.dbf", fox.table);

    // Stopped before it removes the first table's journal, the job has listed both folders.
    Started job = startWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder.path("tree")},
                                  {"QUORVEX_STOP_AT_JOURNAL_UNLINK=1"}, true);
    int status = 0;
    ASSERT_EQ(::waitpid(job.child, &status, WUNTRACED), job.child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const bool firstIsA = std::filesystem::exists(pathOf(journalPathOf(tables[0])));
    const std::string later = folder.path(firstIsA ? "tree/b" : "tree/a");
    std::filesystem::rename(pathOf(later), pathOf(later + ".moved"));
    std::filesystem::create_directory_symlink(pathOf(folder.path("outside")), pathOf(later));
    // Every later stop before a journal's removal goes on at once.
    std::string output;
    std::thread reader([&] { output = readAndClose(job.output); });
    ::kill(job.child, SIGCONT);
    while (::waitpid(job.child, &status, WUNTRACED) == job.child && WIFSTOPPED(status))
        ::kill(job.child, SIGCONT);
    reader.join();
    EXPECT_TRUE(fileBytes(outside) == tableBytes(fox.table));
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(outside))));
    EXPECT_TRUE(fileBytes(later + ".moved/t.dbf") == tableBytes(fox.table));
    EXPECT_FALSE(fileBytes(tables[firstIsA ? 0 : 1]) == tableBytes(fox.table));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("число отконвертированных файлов:1"), std::string::npos) << output;
}

namespace {

// A table of several hundred records of CP866 text, many windows of 700 bytes, with a code-page
// file beside it; and the same as one recoding leaves them.
struct Tables {
    TableLayout table;
    std::string original;
    std::string recoded;
    std::string recodedCodePage;
};

Tables wordTables(const TempFolder& folder)
{
    Tables t;
    t.table.fields = {{"NAME", 'C', 24}, {"NUM", 'N', 5}};
    for (int i = 0; i < 600; ++i)
        t.table.rows.push_back({{NOTE_866 + " " + std::to_string(i), "    1"}});
    t.original = tableBytes(t.table);
    std::filesystem::create_directories(pathOf(folder.path("reference")));
    const std::string path = folder.write("reference/w.dbf", t.table);
    folder.write("reference/w.cpg", "866");
    EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
    t.recoded = fileBytes(path);
    t.recodedCodePage = fileBytes(folder.path("reference/w.cpg"));
    return t;
}

// A probe started on the table and stopped before its write number `at`.
struct StoppedProbe {
    Started started;
    ~StoppedProbe()
    {
        if (started.child != 0) {
            ::kill(started.child, SIGKILL);
            ::waitpid(started.child, nullptr, 0);
        }
    }
};

}  // namespace

// Where two runs cannot see each other's locks, a run's live journal is never rolled back by
// the other: the holder it names still runs, so the table is in use. Once the holder is gone
// the journal is rolled back and the table recoded whole.
TEST(HostileGround, ALiveJournalIsNeverRolledBackWhereLocksAreNotShared)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.path("w.dbf");
    const std::vector<std::string> unshared = {"QUORVEX_LOCKS_NOT_SHARED=1"};
    {
        // Where locks are shared, the lock says it; the report gives it as the reason.
        folder.write("w.dbf", t.table);
        platform::OpenedFile holder = platform::openForUpdate(path);
        ASSERT_TRUE(holder.file != nullptr) << holder.reason;
        const RunOutcome job = runWithFaults({QUORVEX_CLI, "--to-windows", path}, {}, true);
        EXPECT_NE(job.output.find("не отконвертирована: " + path + ": " + TABLE_IN_USE), std::string::npos)
            << job.output;
    }
    for (const bool holderEnds : {false, true}) {
        // Stopped in the middle of writing the table: some windows recoded, some not.
        StoppedProbe first;
        for (int at = 0; at < 200; ++at) {
            folder.write("w.dbf", t.table);
            folder.write("w.cpg", "866");
            first.started = startWithFaults({QUORVEX_RECODE_PROBE, path, "dos", "700"},
                                            {"QUORVEX_LOCKS_NOT_SHARED=1", "QUORVEX_STOP_AT_WRITE=" + std::to_string(at)});
            int status = 0;
            ASSERT_EQ(::waitpid(first.started.child, &status, WUNTRACED), first.started.child);
            ASSERT_TRUE(WIFSTOPPED(status)) << at;
            const std::string now = fileBytes(path);
            if (now != t.original && now != t.recoded)
                break;
            ::kill(first.started.child, SIGKILL);
            ::waitpid(first.started.child, nullptr, 0);
            ::close(first.started.output);
            first.started = Started{};
        }
        ASSERT_NE(first.started.child, 0) << "no write left the table half recoded";
        const std::string half = fileBytes(path);
        const std::string journal = fileBytes(journalPathOf(path));
        if (!holderEnds) {
            EXPECT_EQ(runProbe(path, unshared, "dos", "700"), "1");
            EXPECT_EQ(runProbe(path, unshared, "check"), "1");
            const RunOutcome check = runWithFaults({QUORVEX_CLI, "--check", path}, unshared, true);
            EXPECT_NE(check.output.find(TABLE_IN_USE), std::string::npos) << check.output;
            const RunOutcome job = runWithFaults({QUORVEX_CLI, "--to-windows", path}, unshared, true);
            EXPECT_NE(job.output.find("не отконвертирована: " + path + ": " + TABLE_IN_USE), std::string::npos)
                << job.output;
            EXPECT_TRUE(fileBytes(path) == half);
            EXPECT_TRUE(fileBytes(journalPathOf(path)) == journal);
            ::kill(first.started.child, SIGCONT);
            EXPECT_EQ(finish(first.started).output, "0\n");
        } else {
            ::kill(first.started.child, SIGKILL);
            finish(first.started);
            EXPECT_EQ(runProbe(path, unshared, "dos", "700"), "0");
        }
        first.started = Started{};
        EXPECT_TRUE(fileBytes(path) == t.recoded) << holderEnds;
        EXPECT_EQ(fileBytes(folder.path("w.cpg")), t.recodedCodePage) << holderEnds;
        EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << holderEnds;
    }
}

namespace {

// The journal of w.dbf in the folder as it stands just before the first write of the table:
// whole and sealed.
std::string journalBeforeTheTableIsWritten(const TempFolder& folder, const Tables& t)
{
    const std::string path = folder.path("w.dbf");
    for (int at = 0; at < 200; ++at) {
        folder.write("w.dbf", t.table);
        folder.write("w.cpg", "866");
        std::filesystem::remove(pathOf(journalPathOf(path)));
        EXPECT_EQ(runProbe(path, {"QUORVEX_CRASH_WRITE_AT=" + std::to_string(at + 1)}, "dos", "700"), "crashed");
        if (fileBytes(path) != t.original) {
            folder.write("w.dbf", t.table);
            std::filesystem::remove(pathOf(journalPathOf(path)));
            EXPECT_EQ(runProbe(path, {"QUORVEX_CRASH_WRITE_AT=" + std::to_string(at)}, "dos", "700"), "crashed");
            return fileBytes(journalPathOf(path));
        }
    }
    ADD_FAILURE() << "no write went to the table";
    return "";
}

}  // namespace

// A journal whose holder ran on another machine is left for a run there, with its table, as
// long as the holder has not let it go: whether it still runs cannot be told here.
TEST(HostileGround, AJournalHeldOnAnotherMachineIsLeftForARunThere)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.path("w.dbf");
    std::string journal = journalBeforeTheTableIsWritten(folder, t);
    ASSERT_GT(journal.size(), 40u);
    // The holder's machine named otherwise, in as many letters, and the head's checksum made anew.
    constexpr std::size_t HELD = 8;
    const std::size_t token = static_cast<unsigned char>(journal[HELD + 1]) | static_cast<unsigned char>(journal[HELD + 2]) << 8;
    const std::size_t machine = journal.find('\t', HELD + 3) - (HELD + 3);
    for (std::size_t i = 0; i < machine; ++i)
        journal[HELD + 3 + i] = journal[HELD + 3 + i] == 'q' ? 'z' : 'q';
    const std::size_t headEnd = HELD + 3 + token + 8 + 2 + 2 + 4 + 3;  // "866" is the code-page file's text
    const std::size_t nameLengths = HELD + 3 + token + 8;
    const std::size_t codePageName = static_cast<unsigned char>(journal[nameLengths + 2]);
    const std::size_t sum = headEnd + codePageName;
    const std::uint64_t checksum = journal_format::checksum(journal.data() + HELD + 1, sum - HELD - 1);
    for (int i = 0; i < 8; ++i)
        journal[sum + static_cast<std::size_t>(i)] = static_cast<char>((checksum >> (8 * i)) & 0xFF);
    for (const bool letGo : {false, true}) {
        folder.write("w.dbf", t.table);
        journal[HELD] = letGo ? 0 : 1;
        writeFile(journalPathOf(path), journal);
        const RunOutcome check = runWithFaults({QUORVEX_CLI, "--check", path}, {}, true);
        if (letGo) {
            EXPECT_EQ(check.status, 0) << check.output;
            EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
            EXPECT_TRUE(fileBytes(path) == t.recoded);
            continue;
        }
        EXPECT_NE(check.output.find("на компьютере"), std::string::npos) << check.output;
        EXPECT_EQ(runProbe(path, {}, "dos", "700"), "1");
        EXPECT_TRUE(fileBytes(path) == t.original);
        EXPECT_TRUE(fileBytes(journalPathOf(path)) == journal);
    }
}

// Every state a crash can leave before the journal is durable (its head lost, an entry lost or
// cut short, its seal not yet written or torn) says nothing was written: the table is recoded
// as if no journal were there. A sealed journal that lost its head since is damage.
TEST(HostileGround, AJournalNeverMadeDurableIsAsIfNoneWereThere)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.path("w.dbf");
    const std::string sealed = journalBeforeTheTableIsWritten(folder, t);
    ASSERT_GT(sealed.size(), 4096u + 21);
    constexpr std::size_t SEAL = 21;
    const std::string unsealed = sealed.substr(0, sealed.size() - SEAL);
    auto zeroed = [](std::string bytes, std::size_t from, std::size_t count) {
        return bytes.replace(from, count, std::string(count, '\0'));
    };
    const struct {
        const char* what;
        std::string journal;
        const char* result;
    } cases[] = {
        {"no seal yet", unsealed, "0"},
        {"the head's page lost", zeroed(unsealed, 0, 4096), "0"},
        {"a later page lost", zeroed(unsealed, 4096, unsealed.size() - 4096), "0"},
        {"cut short inside an entry", unsealed.substr(0, unsealed.size() / 2 + 3), "0"},
        {"the seal torn", zeroed(sealed, sealed.size() - SEAL / 2, SEAL / 2), "0"},
        {"an empty journal", "", "0"},
        {"sealed, and its head lost since", zeroed(sealed, 0, 4096), "3"},
    };
    for (const auto& c : cases) {
        folder.write("w.dbf", t.table);
        folder.write("w.cpg", "866");
        writeFile(journalPathOf(path), c.journal);
        EXPECT_EQ(runProbe(path, {}, "dos", "700"), c.result) << c.what;
        if (std::string_view(c.result) == "0") {
            EXPECT_TRUE(fileBytes(path) == t.recoded) << c.what;
            EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << c.what;
        } else {
            EXPECT_TRUE(fileBytes(path) == t.original) << c.what;
            EXPECT_TRUE(fileBytes(journalPathOf(path)) == c.journal) << c.what;
        }
    }
}

// A journal brought back after its removal, as a power cut can bring a removal not yet
// durable, is marked done: the recoding it reported stands.
TEST(HostileGround, AJournalBroughtBackAfterItsRemovalUndoesNothing)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.write("w.dbf", t.table);
    folder.write("w.cpg", "866");
    StoppedProbe probe;
    probe.started = startWithFaults({QUORVEX_RECODE_PROBE, path, "dos", "700"}, {"QUORVEX_STOP_AT_JOURNAL_UNLINK=1"});
    int status = 0;
    ASSERT_EQ(::waitpid(probe.started.child, &status, WUNTRACED), probe.started.child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const std::string journal = fileBytes(journalPathOf(path));
    ::kill(probe.started.child, SIGCONT);
    EXPECT_EQ(finish(probe.started).output, "0\n");
    probe.started = Started{};
    writeFile(journalPathOf(path), journal);
    EXPECT_EQ(runProbe(path, {}, "check"), "0");
    EXPECT_TRUE(fileBytes(path) == t.recoded);
    EXPECT_EQ(fileBytes(folder.path("w.cpg")), t.recodedCodePage);
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path))));
}

namespace {

// A file system of its own, a few hundred KiB of memory, mounted where root may mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& where) : where_(where)
    {
        std::filesystem::create_directory(pathOf(where));
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }

    // Fills it, then gives back `free` bytes.
    void leaveFree(std::size_t free) const
    {
        const std::string fill = where_ + "/fill";
        const std::string block(4096, 'x');
        {
            std::FILE* file = std::fopen(fill.c_str(), "w");
            ASSERT_NE(file, nullptr);
            while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
            }
            std::fclose(file);
        }
        const std::uintmax_t size = std::filesystem::file_size(fill);
        std::filesystem::resize_file(fill, size > free ? size - free : 0);
    }

private:
    std::string where_;
    bool mounted_ = false;
};

}  // namespace

// A full disk: whatever space is left, the table, its code-page file and nothing else are as
// they were ("cannot be converted", no journal, no new file left) or recoded whole; never
// damaged. A sparse table, whose holes the recoding fills, is given back by a rollback that
// writes nothing into the holes that never changed.
TEST(HostileGround, AFullDiskLeavesTheTableAsItWasOrRecodedWhole)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    SmallFileSystem disk(folder.path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here (root only)";
    TableLayout sparse;
    sparse.fields = {{"NAME", 'C', 100}};
    sparse.rows.assign(1000, RecordValues{{std::string(100, '\0')}});
    // Its records all NUL bytes, deletion marks included: a hole on the disk.
    const std::size_t sparseRecords = 101 * 1000;
    const std::size_t sparseHeader = tableBytes(sparse).size() - 1 - sparseRecords;
    const std::string sparseBytes = tableBytes(sparse).substr(0, sparseHeader) + std::string(sparseRecords, '\0') + "\x1A";
    const struct {
        const char* what;
        const std::string& bytes;
        bool sparse;
    } tables[] = {{"a table and its code-page file", t.original, false}, {"a sparse table", sparseBytes, true}};
    for (const auto& table : tables) {
        std::set<std::string> results;
        for (std::size_t free = 0; free <= 320 * 1024; free += 4096) {
            for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path("disk"))))
                std::filesystem::remove(entry.path());
            const std::string path = folder.path("disk/w.dbf");
            if (table.sparse) {
                // Only the header's bytes are written: the records are a hole.
                writeFile(path, sparseBytes.substr(0, sparseHeader));
                std::filesystem::resize_file(pathOf(path), sparseBytes.size() - 1);
                std::FILE* file = std::fopen(path.c_str(), "a");
                std::fputc(0x1A, file);
                std::fclose(file);
                ASSERT_TRUE(fileBytes(path) == sparseBytes);
            } else {
                writeFile(path, table.bytes);
                writeFile(folder.path("disk/w.cpg"), "866");
            }
            disk.leaveFree(free);
            const std::string result = runProbe(path, {}, "dos", "700");
            results.insert(result);
            const std::string at = std::string(table.what) + ", " + std::to_string(free) + " bytes free";
            ASSERT_TRUE(result == "0" || result == "1" || result == "2") << at << ": " << result;
            EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << at;
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path("disk"))))
                ++files;
            EXPECT_EQ(files, table.sparse ? 2u : 3u) << at;  // the table, its code-page file, the fill
            if (result == "0") {
                if (!table.sparse) {
                    EXPECT_TRUE(fileBytes(path) == t.recoded) << at;
                    EXPECT_EQ(fileBytes(folder.path("disk/w.cpg")), t.recodedCodePage) << at;
                }
                break;
            }
            EXPECT_TRUE(fileBytes(path) == table.bytes) << at;
            if (!table.sparse) {
                EXPECT_EQ(fileBytes(folder.path("disk/w.cpg")), "866") << at;
            }
        }
        EXPECT_TRUE(results.contains("1")) << table.what;
        EXPECT_TRUE(results.contains("0")) << table.what;
        if (table.sparse) {
            EXPECT_TRUE(results.contains("2")) << "no rollback into holes was tried";
        }
    }
}

// What a run cut off leaves of the program's own new files (hidden, of its name pattern) goes on
// the next run; other files that look like them stay. A code-page file that is a link is left
// as it is, the link and the file it leads to.
TEST(HostileGround, LeftoversOfARunCutOffGoAndALinkedCodePageFileStays)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.write("w.dbf", t.table);
    folder.write("w.cpg", "866");
    const std::string stale[] = {folder.write(".w.cpg.new-0123abcd", "1251"),
                                 folder.write(".w.dbf.qvjournal.new-89abcdef", "QVXJRNL2")};
    const std::string kept[] = {folder.write(".w.cpg.new-0123abcz", "mine"), folder.write(".w.cpg.new-0123", "mine"),
                                folder.write("w.cpg.new-0123abcd", "mine")};
    std::filesystem::create_directory(pathOf(folder.path(".w.cpg.new-01234567")));
    EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
    for (const std::string& file : stale)
        EXPECT_FALSE(std::filesystem::exists(pathOf(file))) << file;
    for (const std::string& file : kept)
        EXPECT_EQ(fileBytes(file), "mine") << file;
    EXPECT_TRUE(std::filesystem::is_directory(pathOf(folder.path(".w.cpg.new-01234567"))));

    folder.write("w.dbf", t.table);
    std::filesystem::remove(pathOf(folder.path("w.cpg")));
    const std::string target = folder.write("pages.txt", "866");
    std::filesystem::create_symlink("pages.txt", pathOf(folder.path("w.cpg")));
    EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
    EXPECT_TRUE(fileBytes(path) == t.recoded);
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf(folder.path("w.cpg"))));
    EXPECT_EQ(fileBytes(target), "866");
}

// A name holding a line break or another control character stays one line in the list, the
// check's report and the work log.
TEST(HostileGround, ControlCharactersInNamesAreShownEscaped)
{
    TempFolder folder;
    std::filesystem::create_directory(pathOf(folder.path("tree")));
    const TableAndMemo fox = foxTable();
    folder.write("tree/a\nb\x1B.dbf", fox.table);
    const std::string shown = folder.path("tree/a\\x0Ab\\x1B.dbf");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } runs[] = {
        {"the list", {QUORVEX_CLI, "--to-windows", "--mass", "--list", folder.path("tree")}},
        {"the check", {QUORVEX_CLI, "--check", "--mass", folder.path("tree")}},
        {"the work log", {QUORVEX_CLI, "--to-windows", "--mass", "--log", "-", folder.path("tree")}},
    };
    for (const auto& run : runs) {
        const RunOutcome outcome = runWithFaults(run.arguments, {});
        EXPECT_NE(outcome.output.find(shown), std::string::npos) << run.what << ":\n" << outcome.output;
        EXPECT_EQ(outcome.output.find("a\nb"), std::string::npos) << run.what;
    }
}
