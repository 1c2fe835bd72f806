#include "job/Quorvex.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "job/JobSettings.h"
#include "recode/QuorvexSub.h"
#include "job/StartDialog.h"
#include "job/TablePool.h"
#include "platform/UserInterface.h"

DriverState driverState;

namespace {

// What the status word holds when the start dialog did not write it: the user's leaving, so
// a dialog that cannot be built ends the program as leaving does.
constexpr int STATUS_LEFT = 1;

}  // namespace

bool INITIALSETTINGS()
{
    platform::PlacementRequest placement;
    placement.kind = 4;
    placement.x = 0;
    placement.y = 0;
    placement.height = 0;
    placement.width = 0;
    platform::shell().requestPlacement(placement);
    return true;
}

void QUORVEX()
{
    driverState.status = platform::shell().setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
    while (true) {
        resetJobSettings();
        while (true) {
            driverState.status = STATUS_LEFT;
            STARTDIALOG(driverState.status);
            if (driverState.status != 0) {
                platform::shell().stop(0);
                return;
            }
            if (jobSettings.fileCount > 0)
                break;
            driverState.status =
                platform::messageBox(NO_FILES_NOTICE, platform::BOX_OK | platform::BOX_ICONINFORMATION);
        }
        if (!RUNJOB())
            return;
    }
}

bool RUNJOB()
{
    jobTally.convertedCount = 0;
    jobTally.failedCount = 0;
    jobTally.notNeededCount = 0;
    jobTally.damagedCount = 0;
    jobTally.notReachedCount = 0;
    sizeJobTally();
    if (jobSettings.fileCount > static_cast<int>(jobSettings.fileList.size()))
        jobSettings.fileCount = static_cast<int>(jobSettings.fileList.size());
    const int count = jobSettings.fileCount;
    const bool dosToWindows = jobSettings.direction == RecodeDirection::DosToWindows;
    platform::JobProgress& progress = platform::progress();
    // The job's own, for its life: the folder its writes stay in, the files it recoded.
    RecodeJob job;
    if (jobSettings.mode == ProcessingMode::MassProcessing)
        job.folder = jobSettings.searchedFolder;
    RecodeContext context;
    context.options = jobSettings.recodeOptions;
    context.job = &job;
    // A mass job's tables, several at a time; their outcomes come back here in list order.
    const std::vector<std::string> listed(jobSettings.fileList.begin(), jobSettings.fileList.begin() + count);
    TableRun run = listedTablesRun(listed, dosToWindows, context, jobSettings.mode == ProcessingMode::MassProcessing);
    run.waitedFor = [&](int table) {
        progress.tableStarted(table + 1, count, jobSettings.fileList[static_cast<std::size_t>(table)]);
    };
    run.handOver = [&](int table, const RecodeOutcome& outcome) {
        driverState.fileIndex = table + 1;
        driverState.status = outcome.result;
        TALLYRESULT(driverState.fileIndex, driverState.status);
        NOTETABLE(driverState.fileIndex, driverState.status, outcome.details);
        return driverState.fileIndex == count || !progress.stopRequested();
    };
    run.stopRequested = [&] { return progress.stopRequested(); };
    // A stop leaves the tables after those in hand untouched, out of the job's counts, and listed
    // in its report as not reached.
    const int done = runTables(run);
    if (done < count) {
        jobSettings.fileCount = done;
        for (int index = done + 1; index <= count; ++index)
            TALLYNOTREACHED(index);
    }
    progress.jobEnded();
    return JOBREPORT();
}

namespace {

// Appends the index to one tally list, unless its count is out of the list's range.
bool listIn(TallyList& list, int& count, int index)
{
    if (count < 0 || static_cast<std::size_t>(count) >= list.size())
        return false;
    list[static_cast<std::size_t>(count)] = index;
    ++count;
    return true;
}

// Whether the index names an entry of the FileList and of the tally's notes.
bool inList(int index)
{
    return index >= 1
           && static_cast<std::size_t>(index) <= std::min(jobSettings.fileList.size(), jobTally.notes.size());
}

}  // namespace

void TALLYRESULT(int index, int result)
{
    if (!inList(index))
        return;
    if (result == Recoded) {
        listIn(jobTally.convertedList, jobTally.convertedCount, index);
    } else if (result < 0) {
        listIn(jobTally.notNeededList, jobTally.notNeededCount, index);
    } else if (listIn(jobTally.failedList, jobTally.failedCount, index) && result == Damaged) {
        listIn(jobTally.damagedList, jobTally.damagedCount, index);
    }
}

void TALLYNOTREACHED(int index)
{
    if (inList(index))
        listIn(jobTally.notReachedList, jobTally.notReachedCount, index);
}

void NOTETABLE(int index, int result, const RecodeDetails& details)
{
    if (!inList(index))
        return;
    TableNote& note = jobTally.notes[static_cast<std::size_t>(index - 1)];
    note = TableNote{};
    if (result < 0)
        note.whyLeft = details.whyLeft;
    if (result == Recoded) {
        note.indexFiles = details.indexFiles;
        note.memoMissing = details.memoMissing;
        if (details.valueByValue)
            note.mended = "значения в обеих кодировках: перекодировано " + std::to_string(details.valuesRecoded)
                          + " из " + std::to_string(details.valuesIn866 + details.valuesIn1251);
    }
    if (result > 0)
        note.problem = details.problem;
}
