/*
 * Builds the tables under test and gets their recoded and interrupted states by running the
 * recoding probe on them, so the expected bytes come from a real run.
 */
#include "HostileGround.h"

#include <csignal>
#include <sys/wait.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "MemoBuilder.h"
#include "recode/RecodeJournal.h"

TableAndMemo foxTable(const std::string& note)
{
    MemoFileLayout layout;
    layout.memos = {{note}};
    // The memo file is laid out first because the record's memo field is made from the block its
    // memo landed in.
    const MemoFileBytes memo = memoFileBytes(layout);
    TableAndMemo result;
    result.table.version = 0xF5;
    result.table.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
    result.table.rows = {{{NOTE_866, memoField(memo.blocks[0])}}};
    result.memo = memo.bytes;
    return result;
}

Tables wordTables(const TempFolder& folder)
{
    Tables t;
    t.table.fields = {{"NAME", 'C', 24}, {"NUM", 'N', 5}};
    // A record takes 30 bytes (deletion mark, 24, 5), so 600 give 18000 bytes, about 26 windows of
    // 700.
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

std::string journalBeforeTheTableIsWritten(const TempFolder& folder, const Tables& t)
{
    const std::string path = folder.path("w.dbf");
    for (int at = 0; at < 200; ++at) {
        folder.write("w.dbf", t.table);
        folder.write("w.cpg", "866");
        // A leftover journal would be rolled back first and shift the count of writes.
        std::filesystem::remove(pathOf(journalPathOf(path)));
        EXPECT_EQ(runProbe(path, {"QUORVEX_CRASH_WRITE_AT=" + std::to_string(at + 1)}, "dos", "700"), "crashed");
        // A crash at write n comes before that write is made. If write 5 is the table's first,
        // crashing at 6 shows the table changed while `at` is 5, and the rerun at 5 stops just
        // short of it.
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

StoppedProbe::~StoppedProbe()
{
    // Tests reset `started` once they have reaped the child, so zero means nothing is left to
    // kill; SIGKILL also ends a stopped process.
    if (started.child != 0) {
        ::kill(started.child, SIGKILL);
        ::waitpid(started.child, nullptr, 0);
    }
}
