/*
 * Defines the job's global state; its reset leaves searchedFolder and the tally untouched.
 */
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
