// A table or its memo file changed by another writer while a recoding is under way: the reading
// comes after the journal has its name, so what it judges is what it journals, and another run
// leaves a table whose journal is there alone. The other writer works in this process, through
// the storage's hook on its calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "FaultyStorage.h"
#include "FileBytes.h"
#include "RussianText.h"
#include "StreetTables.h"
#include "TempFolder.h"
#include "recode/JournalRollback.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"

namespace {

// The table, memo file and code-page file in a folder: written, and read back.
struct StreetFolder {
    TempFolder folder;
    std::string path = folder.path("t.dbf");

    void write(const StreetTableFiles& files) const
    {
        folder.write("t.dbf", files.table);
        folder.write("t.fpt", files.memo);
        folder.write("t.cpg", files.codePage);
    }
    StreetTableFiles now() const
    {
        return {fileBytes(path), fileBytes(folder.path("t.fpt")), fileBytes(folder.path("t.cpg"))};
    }
    bool journalLeft() const { return std::filesystem::exists(pathOf(journalPathOf(path))); }
    std::ptrdiff_t entries() const
    {
        return std::distance(std::filesystem::directory_iterator(pathOf(folder.path())),
                             std::filesystem::directory_iterator());
    }
};

bool operator==(const StreetTableFiles& a, const StreetTableFiles& b)
{
    return a.table == b.table && a.memo == b.memo && a.codePage == b.codePage;
}

// The bytes with the last `from` (Russian, in the page given) replaced by `to`, as long.
std::string withLastReplaced(std::string bytes, const std::string& from, const std::string& to, bool dos)
{
    const std::string was = russian_text::encoded(from, dos);
    const std::string now = russian_text::encoded(to, dos);
    const std::size_t at = bytes.rfind(was);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(was.size(), now.size()) << to;
    return at == std::string::npos ? bytes : bytes.replace(at, was.size(), now);
}

RecodeContext inWindowsOf300()
{
    RecodeContext context;
    context.options.windowBytes = 300;  // several windows of records and of memos
    context.showsProgress = false;
    return context;
}

// The files as one recoding leaves them, the files before written back.
StreetTableFiles recodedOnce(const StreetFolder& f, const StreetTableFiles& before, bool dos)
{
    f.write(before);
    const RecodeOutcome outcome = recodeTable(f.path, dos, inWindowsOf300());
    EXPECT_EQ(outcome.result, Recoded) << outcome.details.problem;
    const StreetTableFiles recoded = f.now();
    f.write(before);
    return recoded;
}

// The table recoded with `hook` called before each of the recoding's calls on its storage.
RecodeOutcome recodeWatched(const std::string& path, bool dos, std::function<void(platform::File*)> hook)
{
    const auto plan = std::make_shared<FaultPlan>();
    plan->beforeCall = std::move(hook);
    FaultyStorage storage(plan);
    RecodeContext watched = inWindowsOf300();
    watched.storage = &storage;
    return recodeTable(path, dos, watched);
}

}  // namespace

// The other writer changes the files as the journal takes its name, before the table is read: the
// recoding reads, weighs and recodes what the other left, exactly as a recoding of those files
// alone does.
TEST(ChangedWhileRead, TheReadingComesAfterTheJournalsName)
{
    // The other writer recodes all three files as a job would, or changes one Russian word in
    // the table or in the memo file, in the source page.
    struct Change {
        const char* what;
        bool recodesAll;
        bool inMemo;
        const char* from;
        const char* to;
    };
    const Change changes[] = {
        {"another job recoded the table, its memo file and its code-page file", true, false, "", ""},
        {"another program changed the last record's street, in the last window", false, false, "Мира 11", "Мина 11"},
        {"another program changed the last memo, the table as it was", false, true, "дому 11-а", "дому 11-б"},
    };
    StreetFolder f;
    for (const bool dos : {true, false}) {
        const StreetTableFiles before = streetTableFiles(dos);
        const StreetTableFiles recoded = recodedOnce(f, before, dos);
        for (const Change& change : changes) {
            const std::string what = std::string(dos ? "to Windows, " : "to DOS, ") + change.what;
            StreetTableFiles other = change.recodesAll ? recoded : before;
            if (!change.recodesAll) {
                std::string& file = change.inMemo ? other.memo : other.table;
                file = withLastReplaced(file, change.from, change.to, dos);
            }
            ASSERT_FALSE(other == before) << what;
            // What a recoding of the other writer's files alone gives.
            f.write(other);
            const RecodeOutcome alone = recodeTable(f.path, dos, inWindowsOf300());
            const StreetTableFiles aloneFiles = f.now();
            f.write(before);
            // The table and the memo file by name, as the recoding has them open: the other
            // writer writes through them (Windows lets no other handle write them meanwhile).
            std::map<std::string, platform::File*> opened;
            bool changed = false;
            const RecodeOutcome outcome = recodeWatched(f.path, dos, [&](platform::File* file) {
                if (const std::optional<std::string> name = file ? file->openedPath() : std::nullopt)
                    opened[platform::nameOf(*name)] = file;
                if (changed || !f.journalLeft())
                    return;
                changed = true;
                ASSERT_TRUE(opened.contains("t.dbf") && opened.contains("t.fpt")) << what;
                ASSERT_TRUE(opened["t.dbf"]->writeAt(0, other.table.data(), other.table.size())) << what;
                ASSERT_TRUE(opened["t.fpt"]->writeAt(0, other.memo.data(), other.memo.size())) << what;
                writeFile(f.folder.path("t.cpg"), other.codePage);
            });
            ASSERT_TRUE(changed) << what;
            EXPECT_EQ(outcome.result, alone.result) << what << ": " << outcome.details.problem;
            EXPECT_TRUE(f.now() == aloneFiles) << what;
            EXPECT_FALSE(f.journalLeft()) << what;
            EXPECT_EQ(f.entries(), 3) << what;
        }
    }
}

// Another job of this process recodes the table at one call of this one's on its storage (a read,
// a write, a look at a name), at every call in turn: before this one takes its journal's name,
// and while its journal is there (when the other finds the table in use). Every time, the table
// ends recoded once, by one of the two, and the other reports it not converted.
TEST(ChangedWhileRead, AnotherJobAtEveryCallLeavesTheTableRecodedOnce)
{
    StreetFolder f;
    for (const bool dos : {true, false}) {
        const StreetTableFiles before = streetTableFiles(dos);
        const StreetTableFiles recoded = recodedOnce(f, before, dos);
        int leftToThisOne = 0;
        for (int n = 0;; ++n) {
            const std::string at = std::string(dos ? "to Windows, " : "to DOS, ") + "the other at call "
                                   + std::to_string(n);
            f.write(before);
            int calls = 0;
            std::optional<RecodeOutcome> other;
            const RecodeOutcome outcome = recodeWatched(f.path, dos, [&](platform::File*) {
                if (calls++ == n)
                    other = recodeTable(f.path, dos, inWindowsOf300());
            });
            EXPECT_TRUE(f.now() == recoded) << at << ": " << outcome.result << " " << outcome.details.problem;
            EXPECT_FALSE(f.journalLeft()) << at;
            EXPECT_EQ(f.entries(), 3) << at;
            if (!other) {  // past the last call
                EXPECT_EQ(outcome.result, Recoded) << at << ": " << outcome.details.problem;
                break;
            }
            EXPECT_NE(outcome.result == Recoded, other->result == Recoded)
                << at << ": " << outcome.result << " " << outcome.details.problem << "; the other " << other->result
                << " " << other->details.problem;
            if (other->details.problem == TABLE_IN_USE)
                ++leftToThisOne;
        }
        // The other job ran while this one held the table's journal, at least once.
        EXPECT_GT(leftToThisOne, 0) << dos;
    }
}
