// A group journal made again by the same group once its first is gone, as a group does when a
// table of it was in another recoding's hands: the new one's name is made durable with its folder
// before any table is written under it, and it goes at the end as the first did.
#include <gtest/gtest.h>

#include <filesystem>

#include "MemoryStorage.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TownTables.h"
#include "WrittenJournal.h"
#include "recode/GroupJournal.h"
#include "recode/QuorvexSub.h"

namespace {

// The storage of memory, its folder syncs counted.
class FolderSyncs final : public recode::Storage {
public:
    MemoryStorage files{written_journal::folder()};
    int syncs = 0;

    platform::OpenedFile openForUpdate(const std::string& path) override { return files.openForUpdate(path); }
    platform::OpenedFile openRemovableForUpdate(const std::string& path) override
    {
        return files.openRemovableForUpdate(path);
    }
    platform::OpenedFile openForReading(const std::string& path) override { return files.openForReading(path); }
    platform::OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly) override
    {
        return files.createBeside(path, name, ownerOnly);
    }
    void removeStaleBeside(const std::string& path) override { files.removeStaleBeside(path); }
    void removeStaleIn(const std::string& folder, const std::string& suffix) override
    {
        files.removeStaleIn(folder, suffix);
    }
    std::optional<platform::FileHold> lookAtHold(const std::string& path) override { return files.lookAtHold(path); }
    bool removeFile(const std::string& path, std::string& reason) override { return files.removeFile(path, reason); }
    bool replaceFile(const std::string& from, const std::string& to, std::string& reason) override
    {
        return files.replaceFile(from, to, reason);
    }
    platform::OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason) override
    {
        return files.renameToNew(from, to, reason);
    }
    bool syncFolder(const std::string& folder) override { return ++syncs, files.syncFolder(folder); }
    bool nameExists(const std::string& path) override { return files.nameExists(path); }
    platform::NameType nameType(const std::string& path) override { return files.nameType(path); }
    std::optional<std::string> realPath(const std::string& path) override { return files.realPath(path); }
};

}  // namespace

// The first journal removed, or kept for a table it could not put back; either way the next
// one's name is synced with the folder, and it is removed at its end, not kept.
TEST(GroupJournalAgain, ANewJournalIsMadeDurableAndEndsOnItsOwn)
{
    for (const bool firstKept : {false, true}) {
        FolderSyncs storage;
        const std::string folder = storage.files.folder() + "/";
        GroupJournal group(storage);
        std::string reason;
        ASSERT_TRUE(group.create(folder, "holder", true, reason)) << reason;
        ASSERT_TRUE(group.makeDurable(reason)) << reason;
        EXPECT_EQ(storage.syncs, 1);
        if (firstKept) {
            group.keep();
            group.letGo();
        } else {
            ASSERT_TRUE(group.remove(reason)) << reason;
        }

        ASSERT_TRUE(group.create(folder, "holder", true, reason)) << reason;
        EXPECT_FALSE(group.kept()) << firstKept;
        ASSERT_TRUE(group.makeDurable(reason)) << reason;
        EXPECT_EQ(storage.syncs, 2) << firstKept;
        ASSERT_TRUE(group.makeDurable(reason)) << reason;
        EXPECT_EQ(storage.syncs, 2) << firstKept;
    }
}

// The second of a group's tables a link to the first: the group's first journal ends with the
// first, the link is found recoded, and the third is journalled in a journal made again; the
// tables are each recoded once, and no journal is left.
TEST(GroupJournalAgain, ATableInTheGroupsOwnHandsEndsTheJournalAndTheNextBeginsOne)
{
    TempFolder folder;
    const std::string a = folder.write("a.dbf", townsInDos());
    const std::string b = folder.path("b.dbf");
    std::filesystem::create_hard_link(pathOf(a), pathOf(b));
    const std::string c = folder.write("c.dbf", townsInDos());
    RecodeJob job;
    job.folder = std::filesystem::canonical(pathOf(folder.path())).string();
    RecodeContext context;
    context.job = &job;
    const std::vector<RecodeOutcome> outcomes = recodeTables({a, b, c}, true, context);
    EXPECT_EQ(outcomes[0].result, Recoded) << outcomes[0].details.problem;
    EXPECT_NE(outcomes[1].result, Recoded);
    EXPECT_EQ(outcomes[2].result, Recoded) << outcomes[2].details.problem;
    EXPECT_TRUE(holdsTownsInWindows(a));
    EXPECT_TRUE(holdsTownsInWindows(c));
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path())))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".qvjournal")) << entry.path();
}
