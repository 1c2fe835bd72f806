/*
 * Checks how the outcome of each table ends up in jobTally, both by handing result codes straight
 * to TALLYRESULT and by running whole jobs with RUNJOB over scratch tables. What the lists hold
 * are 1-based positions in the file list, so the first table passed to listFile is 1. A count says
 * how much of its list is meaningful, which is why the tests read lists through listed(). The
 * whole-job tests list their files and set the mode before RUNJOB, then read jobTally, which the
 * direct tests share with them.
 */
#include <climits>
#include <vector>

#include "JobFixture.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"

namespace {

// Copies just the first count entries, because what lies beyond the count is not part of the
// tally. The count must lie between 0 and the size of the list; 0 gives an empty vector.
std::vector<int> listed(int count, const TallyList& list)
{
    return std::vector<int>(list.begin(), list.begin() + count);
}

class Tally : public JobFixture {
protected:
    // Tables whose outcome any sound recoder agrees on.
    std::string convertible(int n = 0) const
    {
        // The number goes into the file name so that one test can hold many tables side by side: n
        // = 3 gives text3.dbf.
        return scratch.write("text" + std::to_string(n) + ".dbf", oneRecordTable('C', 8, "\x8F\xE0\xA8"));
    }
    std::string nothingToRecode(int n = 0) const
    {
        // The field holds spaces and digits alone, which read the same in either code page.
        return scratch.write("numbers" + std::to_string(n) + ".dbf", oneRecordTable('N', 5, "   12"));
    }
    // Returns a path without writing anything there, so the job meets a listed table that cannot
    // be opened.
    std::string missing(int n = 0) const { return scratch.path("missing" + std::to_string(n) + ".dbf"); }
};

TEST_F(Tally, ZeroIsConvertedNegativeIsNotNeededAnythingElseCannotBeConverted)
{
    const struct {
        int result;
        // Points at the count that must grow for this result, so the loop can check it by
        // difference from its earlier value.
        int* count;
    } cases[] = {
        {0, &jobTally.convertedCount},       {-1, &jobTally.notNeededCount},   {-2, &jobTally.notNeededCount},
        {INT_MIN, &jobTally.notNeededCount}, {1, &jobTally.failedCount},       {2, &jobTally.failedCount},
        {3, &jobTally.failedCount},          {INT_MAX, &jobTally.failedCount},
    };
    for (const auto& c : cases) {
        const int before = *c.count;
        TALLYRESULT(7, c.result);
        EXPECT_EQ(*c.count, before + 1) << c.result;
    }
    // Index 7 is tallied for every case, so each list must repeat it as often as its count grew:
    // one zero, three negatives and four positives. Repeated indexes are kept, not merged.
    EXPECT_EQ(listed(jobTally.convertedCount, jobTally.convertedList), std::vector<int>({7}));
    EXPECT_EQ(listed(jobTally.notNeededCount, jobTally.notNeededList), std::vector<int>({7, 7, 7}));
    EXPECT_EQ(listed(jobTally.failedCount, jobTally.failedList), std::vector<int>({7, 7, 7, 7}));
}

TEST_F(Tally, ADamagedTableIsAFailureListedAlsoAsDamaged)
{
    // The index passed is the failure count plus one, read before the call. As each of the four
    // results counts as a failure, the calls pass 1, 2, 3 and 4, and the two Damaged ones are 2
    // and 4.
    for (const int result : {IoFailed, Damaged, OpenFailed, Damaged})
        TALLYRESULT(jobTally.failedCount + 1, result);
    EXPECT_EQ(listed(jobTally.failedCount, jobTally.failedList), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(listed(jobTally.damagedCount, jobTally.damagedList), std::vector<int>({2, 4}));
}

TEST_F(Tally, NothingIsWrittenPastTheLists)
{
    // Each list is followed by the next member, so a write past a list's end or before its
    // start would change what the tally holds besides it.
    const struct {
        const char* what;
        int index;
        int result;
        // A pointer to member rather than to an int, so that one row can plant its value in the
        // freshly reset tally.
        int JobTally::*count;
        int countBefore;
    } cases[] = {
        {"a full converted list", 5, Recoded, &JobTally::convertedCount, FILE_LIST_BOUND},
        {"a full failed list", 5, OpenFailed, &JobTally::failedCount, FILE_LIST_BOUND},
        {"a full failed list, damaged", 5, Damaged, &JobTally::failedCount, FILE_LIST_BOUND},
        {"a full not-needed list", 5, NothingToRecode, &JobTally::notNeededCount, FILE_LIST_BOUND},
        {"a count far above the bound", 5, Recoded, &JobTally::convertedCount, INT_MAX},
        {"a negative count", 5, OpenFailed, &JobTally::failedCount, -1},
        {"index 0", 0, Recoded, &JobTally::convertedCount, 0},
        {"an index past the FileList", FILE_LIST_BOUND + 1, Recoded, &JobTally::convertedCount, 0},
        {"a negative index", -3, OpenFailed, &JobTally::failedCount, 0},
    };
    for (const auto& c : cases) {
        // Starting from an empty tally keeps one case's planted count from reaching the next.
        jobTally = JobTally{};
        jobTally.*c.count = c.countBefore;
        // Taken after the count is planted, so a refused call must leave even an impossible count
        // such as -1 or INT_MAX as it was.
        const JobTally before = jobTally;

        TALLYRESULT(c.index, c.result);

        EXPECT_EQ(jobTally.convertedCount, before.convertedCount) << c.what;
        EXPECT_EQ(jobTally.failedCount, before.failedCount) << c.what;
        EXPECT_EQ(jobTally.notNeededCount, before.notNeededCount) << c.what;
        EXPECT_EQ(jobTally.damagedCount, before.damagedCount) << c.what;
        EXPECT_EQ(jobTally.convertedList, before.convertedList) << c.what;
        EXPECT_EQ(jobTally.failedList, before.failedList) << c.what;
        EXPECT_EQ(jobTally.notNeededList, before.notNeededList) << c.what;
        EXPECT_EQ(jobTally.damagedList, before.damagedList) << c.what;
    }
    // The last case left the tally with all counts at 0, so this entry is the first of its list.
    // Indexes start at 1, which makes FILE_LIST_BOUND itself valid and FILE_LIST_BOUND + 1 the
    // first one refused.
    TALLYRESULT(FILE_LIST_BOUND, Recoded);
    EXPECT_EQ(listed(jobTally.convertedCount, jobTally.convertedList), std::vector<int>({FILE_LIST_BOUND}))
        << "the last index of the FileList is tallied";
}

TEST_F(Tally, EachTableGoesToTheListOfItsOutcome)
{
    listFile(convertible());
    listFile(nothingToRecode());
    listFile(missing());
    jobSettings.mode = ProcessingMode::MassProcessing;

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(listed(jobTally.convertedCount, jobTally.convertedList), std::vector<int>({1}));
    EXPECT_EQ(listed(jobTally.notNeededCount, jobTally.notNeededList), std::vector<int>({2}));
    EXPECT_EQ(listed(jobTally.failedCount, jobTally.failedList), std::vector<int>({3}));
}

TEST_F(Tally, TwoThousandFilesAreAllProcessedInListOrder)
{
    // Indexed by i % 3, matching the choice of table below: 0 converted, 1 not needed, 2 failed.
    // So file 1 goes to expected[1], file 2 to expected[2] and file 3 to expected[0]. The vectors
    // are compared in order, so the tally must follow the list order too.
    std::vector<int> expected[3];
    for (int i = 1; i <= FILE_LIST_BOUND; ++i) {
        listFile(i % 3 == 0 ? convertible(i) : i % 3 == 1 ? nothingToRecode(i) : missing(i));
        expected[i % 3].push_back(i);
    }
    jobSettings.mode = ProcessingMode::MassProcessing;

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(listed(jobTally.convertedCount, jobTally.convertedList), expected[0]);
    EXPECT_EQ(listed(jobTally.notNeededCount, jobTally.notNeededList), expected[1]);
    EXPECT_EQ(listed(jobTally.failedCount, jobTally.failedList), expected[2]);
}

TEST_F(Tally, ACountAboveTheBoundIsCutToTheBound)
{
    for (int i = 1; i <= FILE_LIST_BOUND; ++i)
        listFile(missing(i));
    // Set by hand after the listing, so the count claims 500 more files than were listed. RUNJOB
    // must write the cut value back to the settings, as checked below.
    jobSettings.fileCount = FILE_LIST_BOUND + 500;
    jobSettings.mode = ProcessingMode::MassProcessing;

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(jobSettings.fileCount, FILE_LIST_BOUND);
    EXPECT_EQ(jobTally.failedCount, FILE_LIST_BOUND);
    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_NE(platform.shell.messages[0].text.find("отконвертировать:2000\r\n"), std::string::npos);
}

TEST_F(Tally, EveryJobStartsFromEmptyCounts)
{
    listFile(convertible());
    listFile(missing());
    jobSettings.mode = ProcessingMode::MassProcessing;
    EXPECT_TRUE(RUNJOB());

    // Restarts the file list, so the next table takes position 1. The tally is deliberately left
    // alone: the zero counts below have to come from RUNJOB itself.
    jobSettings.fileCount = 0;
    listFile(nothingToRecode());
    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(jobTally.convertedCount, 0);
    EXPECT_EQ(jobTally.failedCount, 0);
    EXPECT_EQ(listed(jobTally.notNeededCount, jobTally.notNeededList), std::vector<int>({1}));
}

}  // namespace
