// The fixed names of a folder's group journals taken by what is not one: a foreign file is left
// as it is and the next name is used; with every name taken, the tables are recoded alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileBytes.h"
#include "TempFolder.h"
#include "TownTables.h"
#include "recode/GroupJournal.h"
#include "recode/QuorvexSub.h"

namespace {

// The names in the folder that end in ".qvjournal" and are files.
std::vector<std::string> journalFiles(const TempFolder& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path()))) {
        if (entry.is_regular_file() && entry.path().filename().string().ends_with(".qvjournal"))
            found.push_back(entry.path().filename().string());
    }
    return found;
}

}  // namespace

TEST(GroupJournalSlots, TakenNamesAreLeftAloneAndTheTablesRecodedAllTheSame)
{
    const std::string foreign = "not a journal of ours";
    for (const int taken : {1, GROUP_SLOTS}) {
        TempFolder folder;
        const std::string a = folder.write("a.dbf", townsInDos());
        const std::string b = folder.write("b.dbf", townsInDos());
        // The first name a file of someone else's, the others (when all are taken) folders.
        folder.write(platform::nameOf(groupJournalPath(folder.path() + "/", 1)), foreign);
        for (int slot = 2; slot <= taken; ++slot)
            std::filesystem::create_directory(pathOf(groupJournalPath(folder.path() + "/", slot)));
        RecodeJob job;
        job.folder = std::filesystem::canonical(pathOf(folder.path())).string();
        RecodeContext context;
        context.job = &job;
        const std::vector<RecodeOutcome> outcomes = recodeTables({a, b}, true, context);
        for (const RecodeOutcome& outcome : outcomes)
            EXPECT_EQ(outcome.result, Recoded) << taken << ": " << outcome.details.problem;
        EXPECT_TRUE(holdsTownsInWindows(a)) << taken;
        EXPECT_TRUE(holdsTownsInWindows(b)) << taken;
        EXPECT_EQ(fileBytes(groupJournalPath(folder.path() + "/", 1)), foreign) << taken;
        EXPECT_EQ(journalFiles(folder), std::vector<std::string>{"quorvex-group-01.qvjournal"}) << taken;
    }
}
