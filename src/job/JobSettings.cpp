#include "job/JobSettings.h"

JobSettings jobSettings;
JobTally jobTally;

void resetJobSettings()
{
    jobSettings.mode = ProcessingMode::SingleFile;
    jobSettings.direction = RecodeDirection::DosToWindows;
    jobSettings.fileCount = 0;
    jobSettings.recodeOptions = RecodeOptions{};
}

void sizeJobTally()
{
    const std::size_t entries = jobSettings.fileList.size();
    for (TallyList* list : {&jobTally.convertedList, &jobTally.failedList, &jobTally.notNeededList,
                            &jobTally.damagedList, &jobTally.notReachedList})
        list->resize(entries);
    jobTally.notes.resize(entries);
}
