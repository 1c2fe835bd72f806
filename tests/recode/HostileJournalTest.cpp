// Journals on hostile ground: planted with names of other files, live where locks are not
// shared, held on another machine, never made durable, brought back after their removal; and
// journals of the previous layout, left by the program before.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "FileBytes.h"
#include "HostileGround.h"
#include "WrittenJournal.h"
#include "job/JobSettings.h"
#include "recode/JournalFormat.h"
#include "recode/JournalRollback.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"

namespace {

using written_journal::littleEndian;
using written_journal::withChecksum;

constexpr bool DOS_TO_WINDOWS = true;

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

std::string varint(std::uint64_t value)
{
    std::string bytes;
    for (; value >= 0x80; value >>= 7)
        bytes += static_cast<char>(value | 0x80);
    return bytes + static_cast<char>(value);
}

// What the previous program wrote for one file: the bytes of `original` where `now` differs.
struct OldEntry {
    JournalTarget target;
    std::string original;
    std::string now;
};

// A journal of the previous layout (version 1), byte for byte: the head ("QVXJRNL1", table
// size, memo name, code-page file name and text, checksum of all before it), an entry a file
// that changes (runs of distance from the last run's end, length, original bytes), and the
// seal when `sealed`.
std::string journalOfVersion1(std::uint64_t tableSize, const std::string& memoName, const std::string& codePageName,
                              const std::string& codePageText, const std::vector<OldEntry>& entries, bool sealed = true)
{
    std::string bytes = withChecksum("QVXJRNL1" + littleEndian(tableSize, 8) + littleEndian(memoName.size(), 2)
                                     + memoName + littleEndian(codePageName.size(), 2) + codePageName
                                     + littleEndian(codePageText.size(), 4) + codePageText);
    for (const OldEntry& e : entries) {
        std::string payload;
        std::size_t previousEnd = 0;
        for (std::size_t at = 0; at < e.original.size();) {
            if (e.original[at] == e.now[at]) {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < e.original.size() && e.original[end] != e.now[end])
                ++end;
            payload += varint(at - previousEnd) + varint(end - at) + e.original.substr(at, end - at);
            previousEnd = at = end;
        }
        if (!payload.empty())
            bytes += withChecksum(static_cast<char>(e.target) + littleEndian(0, 8) + littleEndian(payload.size(), 4)
                                  + payload);
    }
    if (sealed)
        bytes +=
            withChecksum(static_cast<char>(JournalTarget::Seal) + littleEndian(bytes.size(), 8) + littleEndian(0, 4));
    return bytes;
}

// The fox table, its memo file and "866" in t.cpg beside it, in the folder given, and the same
// as one recoding leaves them.
struct FoxFiles {
    std::string table;
    std::string memo;
    std::string recodedTable;
    std::string recodedMemo;
    std::string recodedCodePage;
};

FoxFiles foxFiles(const TempFolder& folder)
{
    const TableAndMemo fox = foxTable();
    std::filesystem::create_directories(pathOf(folder.path("reference")));
    std::filesystem::create_directories(pathOf(folder.path("job")));
    const std::string path = folder.write("reference/t.dbf", fox.table);
    folder.write("reference/t.fpt", fox.memo);
    folder.write("reference/t.cpg", "866");
    const RecodeOutcome reference = recodeTable(path, DOS_TO_WINDOWS, {});
    EXPECT_EQ(reference.result, Recoded) << reference.details.problem;
    FoxFiles f{tableBytes(fox.table), fox.memo, fileBytes(path), fileBytes(folder.path("reference/t.fpt")),
               fileBytes(folder.path("reference/t.cpg"))};
    EXPECT_NE(f.recodedTable, f.table);
    EXPECT_NE(f.recodedMemo, f.memo);
    EXPECT_NE(f.recodedCodePage, "866");
    return f;
}

// The previous program's journal of the fox table beside it, its files as given.
std::string plantVersion1(const TempFolder& folder, const FoxFiles& f, const std::string& table,
                          const std::string& memo, const std::string& codePage, const std::string& memoName = "t.fpt",
                          const std::string& codePageName = "t.cpg", bool sealed = true)
{
    const std::string path = folder.write("job/t.dbf", table);
    folder.write("job/t.fpt", memo);
    folder.write("job/t.cpg", codePage);
    const std::string journal = journalOfVersion1(
        f.table.size(), memoName, codePageName, "866",
        {{JournalTarget::Table, f.table, f.recodedTable}, {JournalTarget::Memo, f.memo, f.recodedMemo}}, sealed);
    writeFile(journalPathOf(path), journal);
    return journal;
}

}  // namespace

// A journal names only the memo and code-page files the program itself finds beside its table.
// One that names any other file, the table itself or a path is not the table's, in either
// layout: it and the table are left alone, and nothing it names is written.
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
        // The previous program's layout names its files by the same rules.
        for (const bool previousLayout : {false, true}) {
            const std::string what = std::string(c.what) + (previousLayout ? ", previous layout" : "");
            const std::string path = folder.write("t.dbf", fox.table);
            const std::string memo = folder.write("t.fpt", fox.memo);
            const std::string codePage = folder.write("t.cpg", "866");
            if (previousLayout)
                writeFile(journalPathOf(path),
                          journalOfVersion1(tableBytes(fox.table).size(), c.memoName, c.codePageName, "PLANTED",
                                            {{JournalTarget::Memo, "PLANTED", "-------"}}));
            else
                plantJournal(path, c.memoName, c.codePageName, "PLANTED");
            const std::string journal = fileBytes(journalPathOf(path));
            EXPECT_EQ(CHECKTABLE(path), OpenFailed) << what;
            const RecodeOutcome outcome = recodeTable(path, DOS_TO_WINDOWS, {});
            EXPECT_EQ(outcome.result, OpenFailed) << what;
            EXPECT_NE(outcome.details.problem.find(journalPathOf(path)), std::string::npos)
                << what << ": " << outcome.details.problem;
            EXPECT_TRUE(fileBytes(path) == tableBytes(fox.table)) << what;
            EXPECT_TRUE(fileBytes(memo) == fox.memo) << what;
            EXPECT_EQ(fileBytes(codePage), "866") << what;
            EXPECT_EQ(fileBytes(victim), "someone's notes") << what;
            EXPECT_EQ(fileBytes(victimKeys), "someone's keys") << what;
            EXPECT_EQ(fileBytes(journalPathOf(path)), journal) << what;
            std::filesystem::remove(pathOf(journalPathOf(path)));
        }
    }
    // The names the program itself gives, in the letter case found beside the table, are its own.
    const std::string path = folder.write("t.dbf", fox.table);
    std::filesystem::remove(pathOf(folder.path("t.fpt")));
    std::filesystem::remove(pathOf(folder.path("t.cpg")));
    const std::string memo = folder.write("t.FPT", fox.memo);
    folder.write("t.CPG", "866");
    const std::size_t note = fox.memo.find(NOTE_866);
    plantJournal(path, "t.FPT", "t.CPG", "PLANTED", note);
    const RecodeOutcome check = checkTable(path, {});
    EXPECT_EQ(check.result, Recoded) << check.details.problem;
    EXPECT_EQ(fileBytes(memo).substr(note, 7), "PLANTED");
    EXPECT_EQ(fileBytes(folder.path("t.CPG")), "PLANTED");
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path))));
}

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
            first.started =
                startWithFaults({QUORVEX_RECODE_PROBE, path, "dos", "700"},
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
    const std::size_t token = static_cast<unsigned char>(journal[HELD + 1])
                              | static_cast<unsigned char>(journal[HELD + 2]) << 8;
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
// cut short, its seal not yet written or torn, or written with a page before it lost, so that its
// checksum does not match) says nothing was written: the table is recoded as if no journal were
// there. A sealed journal damaged since, whose whole entries the table no longer holds, stays.
TEST(HostileGround, AJournalNeverMadeDurableIsAsIfNoneWereThere)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.path("w.dbf");
    const std::string sealed = journalBeforeTheTableIsWritten(folder, t);
    auto zeroed = [](std::string bytes, std::size_t from, std::size_t count) {
        return bytes.replace(from, count, std::string(count, '\0'));
    };
    constexpr std::size_t SEAL = journal_format::SEAL_BYTES;
    constexpr std::size_t PAGE = 4096;
    ASSERT_GT(sealed.size(), PAGE + SEAL + 1000);
    const std::string unsealed = sealed.substr(0, sealed.size() - SEAL);
    // The entries from the second page up to the seal lost, the seal kept.
    const std::string entriesLost = zeroed(sealed, PAGE, unsealed.size() - PAGE);
    // The seal whole, the checksum it carries of everything before it not what lies there.
    const std::string unmatched = written_journal::withSealUnmatched(sealed);
    const struct {
        const char* what;
        std::string journal;
        const char* result;
        bool tableWritten = false;  // the recoding had written the table: recoded, not original
    } cases[] = {
        {"no seal yet", unsealed, "0"},
        {"the head's page lost", zeroed(unsealed, 0, PAGE), "0"},
        {"a later page lost", zeroed(unsealed, PAGE, unsealed.size() - PAGE), "0"},
        {"cut short inside an entry", unsealed.substr(0, unsealed.size() / 2 + 3), "0"},
        {"the seal torn", zeroed(sealed, sealed.size() - SEAL / 2, SEAL / 2), "0"},
        {"an empty journal", "", "0"},
        {"sealed, the head's page lost", zeroed(sealed, 0, PAGE), "0"},
        {"sealed, its entries lost", entriesLost, "0"},
        {"sealed, its checksum not of what lies before it", unmatched, "0"},
        {"sealed, its entries lost since the table was written", entriesLost, "3", true},
        {"sealed, its checksum damaged since the table was written", unmatched, "3", true},
    };
    for (const auto& c : cases) {
        const std::string table = c.tableWritten ? t.recoded : t.original;
        folder.write("w.dbf", table);
        folder.write("w.cpg", "866");
        writeFile(journalPathOf(path), c.journal);
        EXPECT_EQ(runProbe(path, {}, "dos", "700"), c.result) << c.what;
        if (std::string_view(c.result) == "0") {
            EXPECT_TRUE(fileBytes(path) == t.recoded) << c.what;
            EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << c.what;
        } else {
            EXPECT_TRUE(fileBytes(path) == table) << c.what;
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

// A sealed journal of the previous layout, left by a recoding cut off anywhere after it was made
// durable, is rolled back: the table, its memo file and its code-page file as they were.
TEST(HostileGround, AJournalOfThePreviousLayoutIsRolledBack)
{
    TempFolder folder;
    const FoxFiles f = foxFiles(folder);
    const std::string halfTable = f.recodedTable.substr(0, f.table.size() / 2) + f.table.substr(f.table.size() / 2);
    const struct {
        const char* what;
        std::string table;
        std::string memo;
        std::string codePage;
    } cases[] = {
        {"nothing written yet", f.table, f.memo, "866"},
        {"the table half written", halfTable, f.memo, "866"},
        {"the table written, the memo not yet", f.recodedTable, f.memo, "866"},
        {"all written but the journal's removal", f.recodedTable, f.recodedMemo, f.recodedCodePage},
    };
    const std::string path = folder.path("job/t.dbf");
    for (const auto& c : cases) {
        plantVersion1(folder, f, c.table, c.memo, c.codePage);
        const RecodeOutcome check = checkTable(path, {});
        EXPECT_EQ(check.result, Recoded) << c.what << ": " << check.details.problem;
        EXPECT_TRUE(fileBytes(path) == f.table) << c.what;
        EXPECT_TRUE(fileBytes(folder.path("job/t.fpt")) == f.memo) << c.what;
        EXPECT_EQ(fileBytes(folder.path("job/t.cpg")), "866") << c.what;
        EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << c.what;
    }
    // Its one sync did not order its seal after its entries: sealed with an entry torn, it puts
    // back what is whole and stays, the table reported damaged.
    std::string torn = plantVersion1(folder, f, f.recodedTable, f.recodedMemo, "866");
    torn[torn.size() - 21 - 1] ^= 1;  // the memo entry's checksum, just before the seal
    writeFile(journalPathOf(path), torn);
    const RecodeOutcome check = checkTable(path, {});
    EXPECT_EQ(check.result, Damaged) << check.details.problem;
    EXPECT_TRUE(fileBytes(path) == f.table);
    EXPECT_TRUE(fileBytes(folder.path("job/t.fpt")) == f.recodedMemo);
    EXPECT_TRUE(fileBytes(journalPathOf(path)) == torn);
    // The run that finds it rolls it back, then recodes the table whole.
    plantVersion1(folder, f, halfTable, f.recodedMemo, "866");
    const RecodeOutcome outcome = recodeTable(path, DOS_TO_WINDOWS, {});
    EXPECT_EQ(outcome.result, Recoded) << outcome.details.problem;
    EXPECT_TRUE(fileBytes(path) == f.recodedTable);
    EXPECT_TRUE(fileBytes(folder.path("job/t.fpt")) == f.recodedMemo);
    EXPECT_EQ(fileBytes(folder.path("job/t.cpg")), f.recodedCodePage);
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path))));
}

// The previous program wrote its journal whole, seal and all, and made it durable in one sync
// before it wrote any other byte: one without a whole seal was never acted on. Nothing is put
// back from it, whatever lies in the table now, and it goes.
TEST(HostileGround, AJournalOfThePreviousLayoutWithoutItsSealWasNeverActedOn)
{
    TempFolder folder;
    const FoxFiles f = foxFiles(folder);
    const std::string path = folder.path("job/t.dbf");
    const std::string unsealed = plantVersion1(folder, f, f.table, f.memo, "866", "t.fpt", "t.cpg", false);
    const struct {
        const char* what;
        std::string journal;
        std::string table;
    } cases[] = {
        {"no seal", unsealed, f.table},
        {"cut short inside an entry", unsealed.substr(0, unsealed.size() - 5), f.table},
        {"cut short inside its head", unsealed.substr(0, 12), f.table},
        {"no seal, the table changed since by another program", unsealed, f.recodedTable},
    };
    for (const auto& c : cases) {
        plantVersion1(folder, f, c.table, f.memo, "866");
        writeFile(journalPathOf(path), c.journal);
        const RecodeOutcome check = checkTable(path, {});
        EXPECT_TRUE(fileBytes(path) == c.table) << c.what << ": " << check.details.problem;
        EXPECT_TRUE(fileBytes(folder.path("job/t.fpt")) == f.memo) << c.what;
        EXPECT_EQ(fileBytes(folder.path("job/t.cpg")), "866") << c.what;
        EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << c.what;
    }
}

// The previous program held its journal by its lock alone: while another process holds that
// lock, the journal is live, and it and its table are left as they are.
TEST(HostileGround, AJournalOfThePreviousLayoutHeldByItsLockIsInUse)
{
    TempFolder folder;
    const FoxFiles f = foxFiles(folder);
    const std::string path = folder.path("job/t.dbf");
    const std::string journal = plantVersion1(folder, f, f.recodedTable, f.memo, "866");
    {
        platform::OpenedFile holder = platform::openRemovableForUpdate(journalPathOf(path));
        ASSERT_TRUE(holder.file != nullptr) << holder.reason;
        const RunOutcome check = runWithFaults({QUORVEX_CLI, "--check", path}, {}, true);
        EXPECT_NE(check.output.find(TABLE_IN_USE), std::string::npos) << check.output;
        const RunOutcome job = runWithFaults({QUORVEX_CLI, "--to-windows", path}, {}, true);
        EXPECT_NE(job.output.find("не отконвертирована: " + path + ": " + TABLE_IN_USE), std::string::npos)
            << job.output;
        EXPECT_TRUE(fileBytes(path) == f.recodedTable);
        EXPECT_TRUE(fileBytes(folder.path("job/t.fpt")) == f.memo);
        EXPECT_TRUE(fileBytes(journalPathOf(path)) == journal);
    }
    // Let go, it is rolled back.
    EXPECT_EQ(runProbe(path, {}, "check"), "0");
    EXPECT_TRUE(fileBytes(path) == f.table);
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path))));
}
