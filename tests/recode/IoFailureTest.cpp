// Reads, writes and closes that fail while a table is recoded: the recoding probe runs with a
// library preloaded that makes them fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

#include "FaultRuns.h"
#include "FileBytes.h"
#include "MemoBuilder.h"
#include "recode/JournalFormat.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"
#include "platform/System.h"
#include "TempFolder.h"

namespace {

TableLayout largeTable()
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 60}, {"NUM", 'N', 9}};
    for (int i = 0; i < 120000; ++i)
        table.rows.push_back({{"\x8F\xE0\xA8\xA2\xA5\xE2 " + std::to_string(i), "        1"}});
    return table;
}

// A few hundred records of Russian words in the page given, with a code-page file beside.
TableLayout wordsTable(bool dos)
{
    const std::string word866 = "\x8C\xAE\xE1\xAA\xA2\xA0 \xE3\xAB\xA8\xE6\xA0";  // "Москва улица"
    const std::string word1251 = "\xCC\xEE\xF1\xEA\xE2\xE0 \xF3\xEB\xE8\xF6\xE0";
    TableLayout table;
    table.languageDriver = dos ? 0x65 : 0xC9;
    table.fields = {{"NAME", 'C', 20}, {"NUM", 'N', 5}, {"NOTE", 'C', 9}};
    for (int i = 0; i < 300; ++i) {
        const std::string number = std::to_string(i);
        table.rows.push_back({{(dos ? word866 : word1251) + " " + number, std::string(5 - number.size(), ' ') + number,
                               dos ? "\x84\xAE\xAC" : "\xC4\xEE\xEC"},
                              i % 11 == 0});
    }
    return table;
}

}  // namespace

// A file that merely has the journal's name is no journal: it and the table are left alone.
TEST(IoFailure, AForeignFileOfTheJournalsNameIsLeftAlone)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    const std::string path = folder.write("t.dbf", table);
    folder.write("t.dbf.qvjournal", "notes of someone else");
    EXPECT_EQ(runProbe(path, ""), "1");
    EXPECT_TRUE(fileBytes(path) == tableBytes(table));
    EXPECT_EQ(fileBytes(journalPathOf(path)), "notes of someone else");
}

TEST(IoFailure, FaultsThatAreNoInterruption)
{
    TempFolder folder;
    TableLayout small;
    small.fields = {{"NAME", 'C', 10}};
    small.rows = {{{"\x8F\xE0\xA8"}}};
    const struct {
        const char* what;
        const TableLayout& table;
        std::string fault;
        const char* result;
    } cases[] = {
        {"no fault", largeTable(), "", "0"},
        {"every close, after all is durable", small, "QUORVEX_FAIL_CLOSE=1", "0"},
        {"the read of the header", small, "QUORVEX_FAIL_PREAD_AFTER=0", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runProbe(folder.write("faults.dbf", c.table), c.fault), c.result) << c.what;
}

// A read the disk fails is named as such, in the box's words and after the table's name.
TEST(IoFailure, AFailingDiskIsNamedInTheReport)
{
    TempFolder folder;
    const std::string path = folder.write("t.dbf", wordsTable(true));
    const RunOutcome run = runWithFaults({QUORVEX_CLI, "--to-windows", path}, {"QUORVEX_FAIL_PREAD_AFTER=0"}, true);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Причина: ошибка чтения или записи диска\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("не отконвертирована: " + path + ": ошибка чтения или записи диска\n"), std::string::npos)
        << run.output;
}

// Reads or writes that fail from some point on, the rollback's too: before the journal is
// complete the table stays as it was; after, it is reported damaged, its journal kept, and the
// next run restores it.
TEST(IoFailure, APersistentFaultIsNeverReportedAsSuccess)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    for (const char* fault : {"QUORVEX_FAIL_PWRITE_AFTER=", "QUORVEX_FAIL_PREAD_AFTER="}) {
        bool damaged = false;
        for (int n = 0;; ++n) {
            const std::string at = fault + std::to_string(n);
            const std::string path = folder.write("faults.dbf", table);
            const std::string result = runProbe(path, {at}, "dos", "700");
            if (result == "0")
                break;
            ASSERT_TRUE(result == "1" || result == "2" || result == "3") << at << ": " << result;
            if (result != "3") {  // nothing written yet, or nothing left written after the rollback
                ASSERT_TRUE(fileBytes(path) == tableBytes(table)) << at;
                EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << at;
                continue;
            }
            damaged = true;
            EXPECT_TRUE(std::filesystem::exists(journalPathOf(path))) << at;
            EXPECT_EQ(runProbe(path, {}, "check"), "0") << at;
            ASSERT_TRUE(fileBytes(path) == tableBytes(table)) << at;
            EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << at;
            ASSERT_LT(n, 1000) << "the recoding never ended";
        }
        EXPECT_TRUE(damaged) << fault << ": no fault came after the journal";
    }
}

// A table cut short by another program while it is recoded: the recoding stops before its next
// write and never grows the file again; what is left is restored and the table reported damaged.
TEST(IoFailure, ATableCutShortMidwayIsNeverGrownBack)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    bool cut = false;
    for (int n = 0; n < 200 && !cut; ++n) {
        const std::string path = folder.write("cut.dbf", table);
        const std::string result = runProbe(path, {"QUORVEX_TRUNCATE_AT_WRITE=" + std::to_string(n)}, "dos", "700");
        const std::string after = fileBytes(path);
        if (after.size() == tableBytes(table).size())
            continue;  // that write went to the journal
        cut = true;
        EXPECT_EQ(result, "3");
        EXPECT_EQ(after.size(), tableBytes(table).size() / 2);
        EXPECT_EQ(after, tableBytes(table).substr(0, after.size()));
        EXPECT_TRUE(std::filesystem::exists(journalPathOf(path)));
    }
    EXPECT_TRUE(cut);
}

namespace {

// A FoxPro table with one memo per record.
struct TableWithMemo {
    TableLayout table;
    std::string memo;
};

TableWithMemo wordsTableWithMemo()
{
    TableWithMemo result;
    MemoFileLayout memo;
    for (int i = 0; i < 40; ++i)
        memo.memos.push_back({"\x8F\xE0\xA8\xAC\xA5\xE7\xA0\xAD\xA8\xA5 " + std::to_string(i)});  // "Примечание"
    const MemoFileBytes bytes = memoFileBytes(memo);
    result.memo = bytes.bytes;
    result.table = wordsTable(true);
    result.table.version = 0xF5;
    result.table.rows.resize(40);
    result.table.fields.push_back({"NOTES", 'M', 10});
    for (std::size_t i = 0; i < result.table.rows.size(); ++i)
        result.table.rows[i].values.push_back(memoField(bytes.blocks[i]));
    return result;
}

}  // namespace

// The recoding stopped at every one of its writes, by a crash or by a failing write or sync:
// afterwards the table (and its memo file) is the original or the whole recoding, never anything
// in between.
TEST(IoFailure, EveryInterruptionLeavesTheOriginalOrTheWholeRecoding)
{
    TempFolder folder;
    const TableWithMemo withMemo = wordsTableWithMemo();
    const struct {
        const char* what;
        bool dos;
        TableLayout table;
        std::string memo;
    } tables[] = {
        {"DOS to Windows, ", true, wordsTable(true), ""},
        {"Windows to DOS, ", false, wordsTable(false), ""},
        {"with a memo file, ", true, withMemo.table, withMemo.memo},
    };
    for (const auto& t : tables) {
        const TableLayout& before = t.table;
        const bool dos = t.dos;
        const std::string cpgBefore = dos ? "866\r\n" : "ANSI 1251";
        auto writeTables = [&](const std::string& name) {
            const std::string path = folder.write(name + ".dbf", before);
            folder.write(name + ".cpg", cpgBefore);
            if (!t.memo.empty())
                folder.write(name + ".fpt", t.memo);
            return path;
        };
        auto state = [&](const std::string& name) {
            return fileBytes(folder.path(name + ".dbf")) + "|" + fileBytes(folder.path(name + ".cpg")) + "|"
                   + (t.memo.empty() ? "" : fileBytes(folder.path(name + ".fpt")));
        };
        const std::string reference = writeTables("reference");
        const std::string original = state("reference");
        const std::string mode = dos ? "dos" : "windows";
        ASSERT_EQ(runProbe(reference, {}, mode), "0");
        const std::string after = state("reference");
        ASSERT_FALSE(after == original);

        for (const char* fault : {"QUORVEX_CRASH_WRITE_AT=", "QUORVEX_FAIL_WRITE_AT=", "QUORVEX_FAIL_SYNC_AT="}) {
            for (const bool half : {false, true}) {
                if (half && std::string_view(fault) != "QUORVEX_CRASH_WRITE_AT=")
                    continue;
                // Only the mark that the recoding is done, the last write, torn by the crash, leaves
                // the whole recoding: everything else was durable before it.
                std::optional<int> tornDoneMark;
                for (int n = 0;; ++n) {
                    const std::string at = t.what + (fault + std::to_string(n)) + (half ? " (half written)" : "");
                    const std::string path = writeTables("t");
                    std::vector<std::string> faults = {fault + std::to_string(n)};
                    if (half)
                        faults.push_back("QUORVEX_CRASH_HALF=1");
                    const std::string result = runProbe(path, faults, mode, "700");
                    if (result == "0") {  // the fault came after the last write
                        EXPECT_TRUE(state("t") == after) << at;
                        EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << at;
                        if (tornDoneMark) {
                            EXPECT_EQ(*tornDoneMark, n - 1) << at;
                        }
                        break;
                    }
                    ASSERT_TRUE(result == "crashed" || result == "1" || result == "2") << at << ": " << result;
                    if (result != "crashed") {  // rolled back at once
                        ASSERT_TRUE(state("t") == original) << at;
                        EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << at;
                        continue;
                    }
                    // The next look at the table rolls the interrupted recoding back...
                    EXPECT_EQ(runProbe(path, {}, "check"), "0") << at;
                    EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << at;
                    if (half && !tornDoneMark && state("t") == after) {
                        tornDoneMark = n;
                        continue;
                    }
                    ASSERT_TRUE(state("t") == original) << at;
                    // ...and the next recoding recodes it whole, once.
                    EXPECT_EQ(runProbe(path, {}, mode), "0") << at;
                    EXPECT_TRUE(state("t") == after) << at;
                    ASSERT_LT(n, 1000) << "the recoding never ended";
                }
            }
        }
    }
}

// A table another program holds locked is left alone; of two recodings at once exactly one
// recodes the table.
TEST(IoFailure, OneRecodingOfATableAtATime)
{
    TempFolder folder;
    const TableLayout table = largeTable();
    const std::string path = folder.write("locked.dbf", table);
    {
        // (Reading a held file here would let its lock go: POSIX locks are the whole process's.)
        platform::OpenedFile holder = platform::openForUpdate(path);
        ASSERT_TRUE(holder.file != nullptr) << holder.reason;
        EXPECT_EQ(runProbe(path, ""), "1");
        // A holder that is itself recoding: its journal is no sign of damage and is not touched...
        JournalWriter journal;
        JournalHead head;
        head.tableSize = std::filesystem::file_size(path);
        std::string reason;
        ASSERT_TRUE(beginJournal(journal, path, head, reason)) << reason;
        ASSERT_TRUE(commitJournal(journal, reason)) << reason;
        EXPECT_EQ(runProbe(path, ""), "1");
        EXPECT_EQ(runProbe(path, {}, "check"), "1");
        // ...while the same journal let go by a holder that is not recoding is one left behind.
        letGoOfJournal(journal);
        const std::string journalBytes = fileBytes(journal.path);
        EXPECT_EQ(runProbe(path, ""), "3");
        EXPECT_EQ(fileBytes(journal.path), journalBytes);
        std::filesystem::remove(journal.path);
    }
    EXPECT_TRUE(fileBytes(path) == tableBytes(table));
    // The second run meets the first at any of its steps.
    for (int round = 0; round < 5; ++round) {
        folder.write("locked.dbf", table);
        std::string results[2];
        std::thread second([&] { results[1] = runProbe(path, ""); });
        results[0] = runProbe(path, "");
        second.join();
        std::sort(std::begin(results), std::end(results));
        EXPECT_EQ(results[0], "0");
        EXPECT_TRUE(results[1] == "1" || results[1] == "-2") << results[1];
    }
}

// Ctrl+C in the middle of a mass job: the table in hand is recoded to its end, the others are
// not touched, and the front end says so and ends with 130. A second one ends it at once, in
// the middle of its table, which the next run gives back as it was. One the program was started
// to ignore is ignored.
TEST(IoFailure, AnInterruptStopsTheJobAfterTheTableInHand)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    std::filesystem::create_directory(folder.path("maps"));
    std::vector<std::string> paths;
    for (const char* name : {"maps/a.dbf", "maps/b.dbf", "maps/c.dbf"})
        paths.push_back(folder.write(name, table));
    const std::string recodedBytes = [&] {
        const std::string alone = folder.write("alone.dbf", table);
        EXPECT_EQ(runProbe(alone, {}, "dos"), "0");
        return fileBytes(alone);
    }();
    auto untouchedTables = [&] {
        return std::count_if(paths.begin(), paths.end(),
                             [&](const std::string& p) { return fileBytes(p) == tableBytes(table); });
    };

    const RunOutcome once = runWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder.path("maps")},
                                          {"QUORVEX_INTERRUPT_AT_WRITE=1"}, true);
    EXPECT_EQ(once.status, 130) << once.output;
    EXPECT_NE(once.output.find("число отконвертированных файлов:1"), std::string::npos) << once.output;
    EXPECT_NE(once.output.find("задание прервано после таблицы 1 из 3"), std::string::npos) << once.output;
    EXPECT_EQ(untouchedTables(), 2);
    EXPECT_EQ(
        std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return fileBytes(p) == recodedBytes; }),
        1);
    for (const std::string& path : paths)
        EXPECT_FALSE(std::filesystem::exists(journalPathOf(path)));

    for (const std::string& path : paths)
        folder.write(path.substr(folder.path().size() + 1), table);
    const RunOutcome twice = runWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder.path("maps")},
                                           {"QUORVEX_INTERRUPT_AT_WRITE=1", "QUORVEX_INTERRUPT_AGAIN_AT_WRITE=5"});
    EXPECT_EQ(twice.signal, SIGINT) << twice.status << twice.output;
    // Its records were written, not yet its header (the journal's head, two entries and its seal,
    // then the records).
    EXPECT_EQ(untouchedTables(), 2);
    for (const std::string& path : paths)
        EXPECT_EQ(runProbe(path, {}, "check"), "0");
    EXPECT_EQ(untouchedTables(), 3);

    // Started to ignore Ctrl+C (as nohup starts it), it goes on ignoring it.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &before);
    const RunOutcome ignored = runWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder.path("maps")},
                                             {"QUORVEX_INTERRUPT_AT_WRITE=1"}, true);
    ::sigaction(SIGINT, &before, nullptr);
    EXPECT_EQ(ignored.status, 0) << ignored.output;
    EXPECT_EQ(untouchedTables(), 0);
}

// A run holds its journal until the journal's name is gone, after a recoding and after a
// rollback alike: a second run that meets it in the last moment finds a table in use, never a
// damaged one.
TEST(IoFailure, AJournalIsHeldUntilItsNameIsGone)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    const std::string path = folder.write("t.dbf", table);
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        const char* result;
    };
    const Case cases[] = {
        {"after the recoding", {"QUORVEX_STOP_AT_JOURNAL_UNLINK=1"}, "0"},
        {"after a rollback", {"QUORVEX_STOP_AT_JOURNAL_UNLINK=1", "QUORVEX_FAIL_SYNC_AT=3"}, "2"},
    };
    for (const Case& c : cases) {
        folder.write("t.dbf", table);
        Started first = startWithFaults({QUORVEX_RECODE_PROBE, path, "dos"}, c.faults);
        // A check that fails leaves no stopped process behind.
        struct KillOnFailure {
            Started& started;
            ~KillOnFailure()
            {
                if (started.child != 0) {
                    ::kill(started.child, SIGKILL);
                    ::waitpid(started.child, nullptr, 0);
                }
            }
        } guard{first};
        int status = 0;
        ASSERT_EQ(::waitpid(first.child, &status, WUNTRACED), first.child) << c.what;
        ASSERT_TRUE(WIFSTOPPED(status)) << c.what;  // just before the journal's name goes
        EXPECT_EQ(runProbe(path, ""), "1") << c.what;
        ::kill(first.child, SIGCONT);
        const RunOutcome run = finish(first);
        first.child = 0;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.result) << c.what;
        EXPECT_FALSE(std::filesystem::exists(journalPathOf(path))) << c.what;
    }
}

// A journal left by a crash: the next run writes nothing over a table that changed size since
// and reports it damaged; a table it cannot open is damaged too, not untouched; the journal is
// its owner's alone.
TEST(IoFailure, AJournalFoundLaterIsHandledWithCare)
{
    TempFolder folder;
    const TableLayout table = wordsTable(true);
    auto crashMidway = [&](const std::string& name) {
        const std::string path = folder.write(name, table);
        for (int n = 0; n < 200; ++n) {
            folder.write(name, table);
            std::filesystem::remove(journalPathOf(path));
            const std::string result = runProbe(path, {"QUORVEX_CRASH_WRITE_AT=" + std::to_string(n)}, "dos", "700");
            if (result == "crashed" && fileBytes(path) != tableBytes(table))
                return path;  // some of the table written, the journal beside it
        }
        ADD_FAILURE() << "no crash left the table half recoded";
        return path;
    };

    const std::string grown = crashMidway("grown.dbf");
    struct stat status {};
    ASSERT_EQ(::stat(journalPathOf(grown).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    writeFile(grown, fileBytes(grown) + "edited since");
    const std::string edited = fileBytes(grown);
    EXPECT_EQ(runProbe(grown, {}, "check"), "3");
    EXPECT_EQ(runProbe(grown, ""), "3");
    EXPECT_TRUE(fileBytes(grown) == edited);
    EXPECT_TRUE(std::filesystem::exists(journalPathOf(grown)));

    const std::string locked = crashMidway("locked.dbf");
    const std::string half = fileBytes(locked);
    {
        platform::OpenedFile holder = platform::openForUpdate(locked);
        ASSERT_TRUE(holder.file != nullptr);
        EXPECT_EQ(runProbe(locked, ""), "3");
    }
    EXPECT_TRUE(fileBytes(locked) == half);
    EXPECT_EQ(runProbe(locked, ""), "0");  // once it is free the journal is rolled back and the table recoded
    EXPECT_FALSE(std::filesystem::exists(journalPathOf(locked)));

    // A journal sealed before the table was written holds every entry whole; one that does not
    // any more, while the table no longer holds what its whole entries hold, is damaged, not
    // rolled back in part and taken for done.
    const std::string sealed = crashMidway("sealed.dbf");
    const std::string sealedHalf = fileBytes(sealed);
    std::string journalBytes = fileBytes(journalPathOf(sealed));
    ASSERT_GT(journalBytes.size(), 200u);
    journalBytes[journalBytes.size() - journal_format::SEAL_BYTES - 1] ^= 0x01;  // the header's entry, not yet written
    writeFile(journalPathOf(sealed), journalBytes);
    EXPECT_EQ(runProbe(sealed, {}, "check"), "3");
    EXPECT_EQ(fileBytes(journalPathOf(sealed)), journalBytes);
    EXPECT_FALSE(fileBytes(sealed) == tableBytes(table));
    EXPECT_EQ(fileBytes(sealed).size(), sealedHalf.size());

    // A folder of the journal's name is no journal.
    const std::string path = folder.write("t.dbf", table);
    std::filesystem::create_directory(journalPathOf(path));
    EXPECT_EQ(runProbe(path, ""), "1");
    EXPECT_TRUE(fileBytes(path) == tableBytes(table));
}
