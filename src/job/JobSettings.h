// The program-wide state of a job: its settings, its list of tables and its tally.
// Static for the whole run and touched by the program's thread only.
#pragma once

#include <string>
#include <vector>

#include "recode/RecodeContext.h"
#include "recode/RecodeResult.h"

// The most tables the start dialog's list holds.
constexpr int FILE_LIST_BOUND = 2000;

enum class ProcessingMode : bool { SingleFile = false, MassProcessing = true };
enum class RecodeDirection : bool { DosToWindows = false, WindowsToDos = true };

// Paths of a job's tables, exact as found or picked. Entry i (numbered from 1) is
// FileList[i - 1]; the file count says how many are valid. FILE_LIST_BOUND entries; the batch
// front end's search grows it to hold every table of its tree.
using FileList = std::vector<std::string>;
// Indices into the FileList (numbered from 1), in processing order: as many as it has entries.
using TallyList = std::vector<int>;

struct JobSettings {
    ProcessingMode mode = ProcessingMode::SingleFile;
    RecodeDirection direction = RecodeDirection::DosToWindows;
    int fileCount = 0;
    FileList fileList = FileList(FILE_LIST_BOUND);
    // The real path of the folder the last table search listed: a mass job writes only inside it.
    std::string searchedFolder;
    RecodeOptions recodeOptions;  // the batch front end's; the desktop program keeps the defaults
};

// What the report tells of one table besides its outcome.
struct TableNote {
    std::string whyLeft;                  // why a table needing no conversion was left as it was
    std::string problem;                  // why a table could not be converted
    std::vector<std::string> indexFiles;  // index files of a converted table, to be rebuilt
    bool memoMissing = false;             // a converted table's memo file was not there
    std::string mended;                   // a converted table of both pages: what was recoded of it
};

// Indices into the FileList (numbered from 1), by outcome, in processing order. A damaged
// table is on the failed list and, besides, on the damaged list. The tables a stopped job never
// started are on the not-reached list, in list order. notes[i - 1] is entry i's. Each list has as
// many entries as the FileList (sizeJobTally()).
struct JobTally {
    int convertedCount = 0;
    int failedCount = 0;
    int notNeededCount = 0;
    TallyList convertedList = TallyList(FILE_LIST_BOUND);
    TallyList failedList = TallyList(FILE_LIST_BOUND);
    TallyList notNeededList = TallyList(FILE_LIST_BOUND);
    int damagedCount = 0;
    TallyList damagedList = TallyList(FILE_LIST_BOUND);
    int notReachedCount = 0;
    TallyList notReachedList = TallyList(FILE_LIST_BOUND);
    std::vector<TableNote> notes = std::vector<TableNote>(FILE_LIST_BOUND);
};

extern JobSettings jobSettings;
extern JobTally jobTally;

// Mode SingleFile, direction DosToWindows, file count 0, the default recoding options; the list
// entries are kept.
void resetJobSettings();

// The tally's lists and notes made as long as the FileList, their entries kept.
void sizeJobTally();
