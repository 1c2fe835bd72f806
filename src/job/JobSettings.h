// The program-wide state of a job: its settings, its list of tables and its tally.
// Static for the whole run and touched by the program's thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "recode/RecodeContext.h"
#include "recode/RecodeResult.h"

// The most tables one job can hold.
constexpr int FILE_LIST_BOUND = 2000;

enum class ProcessingMode : bool { SingleFile = false, MassProcessing = true };
enum class RecodeDirection : bool { DosToWindows = false, WindowsToDos = true };

// Paths of a job's tables, exact as found or picked. Entry i (numbered from 1) is
// FileList[i - 1]; the file count says how many are valid.
using FileList = std::array<std::string, FILE_LIST_BOUND>;

struct JobSettings {
    ProcessingMode mode = ProcessingMode::SingleFile;
    RecodeDirection direction = RecodeDirection::DosToWindows;
    int fileCount = 0;
    FileList fileList;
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
// started are on the not-reached list, in list order. notes[i - 1] is entry i's.
struct JobTally {
    int convertedCount = 0;
    int failedCount = 0;
    int notNeededCount = 0;
    std::array<int, FILE_LIST_BOUND> convertedList{};
    std::array<int, FILE_LIST_BOUND> failedList{};
    std::array<int, FILE_LIST_BOUND> notNeededList{};
    int damagedCount = 0;
    std::array<int, FILE_LIST_BOUND> damagedList{};
    int notReachedCount = 0;
    std::array<int, FILE_LIST_BOUND> notReachedList{};
    std::array<TableNote, FILE_LIST_BOUND> notes{};
};

extern JobSettings jobSettings;
extern JobTally jobTally;

// Mode SingleFile, direction DosToWindows, file count 0, the default recoding options; the list
// entries are kept.
void resetJobSettings();
