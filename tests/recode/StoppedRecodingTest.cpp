// The recoding cut off at every one of its writes, in this process: its storage makes every file
// it opens fail as one plan says, and stops everything (names too) from the chosen write on, as
// when the program dies there; the journal it leaves names a run that has ended. Afterwards the
// table, its memo file and its code-page file are as they were or recoded whole, never anything
// in between, and the next recoding recodes them whole, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "FaultyStorage.h"
#include "FileBytes.h"
#include "StreetTables.h"
#include "TempFolder.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"


TEST(StoppedRecoding, EveryWriteCutOffLeavesTheOriginalOrTheWholeRecoding)
{
    TempFolder folder;
    for (const bool dos : {true, false}) {
        const StreetTableFiles before = streetTableFiles(dos);
        const std::string path = folder.path("t.dbf");
        const auto writeFiles = [&] {
            folder.write("t.dbf", before.table);
            folder.write("t.fpt", before.memo);
            folder.write("t.cpg", before.codePage);
        };
        const auto state = [&] {
            return fileBytes(path) + "|" + fileBytes(folder.path("t.fpt")) + "|" + fileBytes(folder.path("t.cpg"));
        };
        const auto journalLeft = [&] { return std::filesystem::exists(pathOf(journalPathOf(path))); };
        RecodeContext normal;
        normal.options.windowBytes = 300;  // several windows of records and of memos
        const auto runWith = [&](const std::shared_ptr<FaultPlan>& plan) {
            FaultyStorage storage(plan);
            RecodeContext cutOff = normal;
            cutOff.storage = &storage;
            cutOff.holder = tokenOfARunThatEnded();
            return recodeTable(path, dos, cutOff);
        };

        writeFiles();
        const std::string original = state();
        const auto clean = std::make_shared<FaultPlan>();
        ASSERT_EQ(runWith(clean).result, Recoded);
        const std::string recoded = state();
        ASSERT_NE(recoded, original);
        ASSERT_GT(clean->writes, 10);  // several windows of each file

        for (const CutOff& fault : CUT_OFFS) {
            const int calls = fault.call == FileCall::Write ? clean->writes : clean->syncs;
            // Only the mark that the recoding is done, the last write, torn, leaves the whole
            // recoding: everything else was durable before it.
            std::optional<int> tornDoneMark;
            for (int n = 0; n <= calls; ++n) {
                const std::string at = (dos ? "to Windows, " : "to DOS, ") + (fault.what + std::to_string(n));
                writeFiles();
                const auto plan = std::make_shared<FaultPlan>(FaultPlan{fault.call, n, fault.stop, fault.tornBytes});
                const RecodeOutcome cut = runWith(plan);
                if (!plan->hit) {  // past the last one
                    EXPECT_EQ(n, calls) << at;
                    EXPECT_EQ(cut.result, Recoded) << at << ": " << cut.details.problem;
                    EXPECT_TRUE(state() == recoded) << at;
                    EXPECT_FALSE(journalLeft()) << at;
                    break;
                }
                EXPECT_NE(cut.result, Recoded) << at;
                if (!fault.stop) {  // rolled back at once
                    EXPECT_TRUE(cut.result == OpenFailed || cut.result == IoFailed) << at << ": " << cut.result;
                    EXPECT_TRUE(state() == original) << at << ": " << cut.details.problem;
                    EXPECT_FALSE(journalLeft()) << at;
                    continue;
                }
                // The next look at the table rolls the cut-off recoding back...
                const RecodeOutcome check = checkTable(path, normal);
                EXPECT_EQ(check.result, Recoded) << at << ": " << check.details.problem;
                EXPECT_FALSE(journalLeft()) << at;
                if (fault.tornBytes > 0 && !tornDoneMark && state() == recoded) {
                    tornDoneMark = n;
                    EXPECT_EQ(n, calls - 1) << at;
                    continue;
                }
                ASSERT_TRUE(state() == original) << at;
                // ...and the next recoding recodes it whole, once, and leaves nothing beside it.
                const RecodeOutcome again = recodeTable(path, dos, normal);
                EXPECT_EQ(again.result, Recoded) << at << ": " << again.details.problem;
                EXPECT_TRUE(state() == recoded) << at;
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pathOf(folder.path())),
                                        std::filesystem::directory_iterator()),
                          3)
                    << at;
            }
            if (fault.tornBytes > 0) {
                EXPECT_TRUE(tornDoneMark) << fault.what;
            }
        }
    }
}
