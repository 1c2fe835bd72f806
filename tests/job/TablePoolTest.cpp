#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "TableBuilder.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "job/TablePool.h"

namespace {

// A run of `count` tables on four threads, each table's unit its number modulo `units`, that
// records which tables were recoded, which ran at the same time, and in what order they came back.
struct RecordedRun {
    std::mutex guard;
    std::vector<int> recoded;
    std::multiset<int> unitsInHand;
    bool sameUnitAtOnce = false;
    std::vector<int> handed;
    std::vector<int> waitedFor;
    TableRun run;

    RecordedRun(int count, int units, int stopAfter)
    {
        run.count = count;
        run.threads = 4;
        run.unitOf = [units](int table) { return std::to_string(table % units); };
        run.recode = [this, units](int table, bool onPool) {
            EXPECT_EQ(onPool, table != 0);
            {
                const std::lock_guard<std::mutex> lock(guard);
                sameUnitAtOnce = sameUnitAtOnce || unitsInHand.contains(table % units);
                unitsInHand.insert(table % units);
                recoded.push_back(table);
            }
            RecodeOutcome outcome;
            outcome.result = table;
            const std::lock_guard<std::mutex> lock(guard);
            unitsInHand.erase(unitsInHand.find(table % units));
            return outcome;
        };
        run.waitedFor = [this](int table) { waitedFor.push_back(table); };
        run.handOver = [this, stopAfter](int table, const RecodeOutcome& outcome) {
            EXPECT_EQ(outcome.result, table);
            handed.push_back(table);
            return table != stopAfter;
        };
        run.stopRequested = [] { return false; };
    }
};

// Table n's file name.
std::string numbered(const char* stem, int n) { return std::string(stem).append(std::to_string(n)).append(".dbf"); }

std::vector<int> upTo(int count)
{
    std::vector<int> tables(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        tables[static_cast<std::size_t>(i)] = i;
    return tables;
}

}  // namespace

TEST(TablePool, EveryTableComesBackOnceInListOrderAndNoUnitRunsTwiceAtOnce)
{
    RecordedRun recorded(300, 7, -1);
    EXPECT_EQ(runTables(recorded.run), 300);
    EXPECT_EQ(recorded.handed, upTo(300));
    EXPECT_EQ(recorded.waitedFor, upTo(300));
    std::sort(recorded.recoded.begin(), recorded.recoded.end());
    EXPECT_EQ(recorded.recoded, upTo(300));
    EXPECT_FALSE(recorded.sameUnitAtOnce);
}

TEST(TablePool, AStopFinishesTheTablesInHandAndBeginsNoneAfterThem)
{
    RecordedRun recorded(300, 300, 10);
    const int done = runTables(recorded.run);
    EXPECT_GE(done, 11);
    EXPECT_LT(done, 300);
    // Every table begun came back, in list order, and none after them was begun.
    EXPECT_EQ(recorded.handed, upTo(done));
    std::sort(recorded.recoded.begin(), recorded.recoded.end());
    EXPECT_EQ(recorded.recoded, upTo(done));
}

TEST(TablePool, OneThreadRecodesOnTheCallingThreadOneAfterTheOther)
{
    RecordedRun recorded(5, 5, 2);
    recorded.run.threads = 1;
    recorded.run.recode = [&](int table, bool onPool) {
        EXPECT_FALSE(onPool);
        EXPECT_EQ(recorded.handed.size(), static_cast<std::size_t>(table));
        RecodeOutcome outcome;
        outcome.result = table;
        return outcome;
    };
    EXPECT_EQ(runTables(recorded.run), 3);
    EXPECT_EQ(recorded.handed, upTo(3));
}

class PooledJob : public JobFixture {};

// Tables listed twice (the second listing through a link where the tests make links) among
// others: the mass job on the pool recodes each once, and tallies, notes and reports as one at
// a time would.
TEST_F(PooledJob, GivesTheTallyAndNotesOfOneTableAfterTheOther)
{
    ASSERT_GT(tablePoolSize(40), 1u);
    const TableLayout recodable = oneRecordTable('C', 8, "\x8F\xE0\xA8");
    std::vector<int> converted;
    std::vector<int> failed;
    std::vector<int> notNeeded;
    for (int i = 1; i <= 40; ++i) {
        if (i % 4 == 0) {
            listFile(scratch.path(numbered("missing", i)));
            failed.push_back(i);
        } else if (i % 4 == 1) {
            listFile(scratch.write(numbered("t", i), oneRecordTable('N', 5, "   12")));
            notNeeded.push_back(i);
        } else if (i % 4 == 2) {
            listFile(scratch.write(numbered("t", i), recodable));
            converted.push_back(i);
        } else {
#if defined(_WIN32)
            // The table before, listed again (the tests make no symbolic links on Windows).
            listFile(scratch.path(numbered("t", i - 1)));
#else
            // The table before, again, through a link.
            std::filesystem::create_symlink(scratch.path(numbered("t", i - 1)), scratch.path(numbered("t", i)));
            listFile(scratch.path(numbered("t", i)));
#endif
            failed.push_back(i);
        }
    }
    jobSettings.mode = ProcessingMode::MassProcessing;

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(jobSettings.fileCount, 40);
    EXPECT_EQ(
        std::vector<int>(jobTally.convertedList.begin(), jobTally.convertedList.begin() + jobTally.convertedCount),
        converted);
    EXPECT_EQ(std::vector<int>(jobTally.failedList.begin(), jobTally.failedList.begin() + jobTally.failedCount),
              failed);
    EXPECT_EQ(
        std::vector<int>(jobTally.notNeededList.begin(), jobTally.notNeededList.begin() + jobTally.notNeededCount),
        notNeeded);
    for (int i = 3; i <= 40; i += 4) {
        EXPECT_EQ(jobTally.notes[static_cast<std::size_t>(i - 1)].problem,
                  "этот файл уже перекодирован в этом задании под другим именем")
            << i;
    }
    // Each recoded once: all alike, none as it was.
    const std::string first = fileBytes(scratch.path("t2.dbf"));
    EXPECT_NE(first, tableBytes(recodable));
    for (const int i : converted)
        EXPECT_EQ(fileBytes(scratch.path(numbered("t", i))), first) << i;
}
