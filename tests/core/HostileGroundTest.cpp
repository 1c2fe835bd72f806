// Tables on hostile ground: journals planted beside them, links and hard links that lead their
// memo files elsewhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileBytes.h"
#include "JobSettings.h"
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
