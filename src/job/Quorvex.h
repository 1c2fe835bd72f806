// Job control: the job cycle, the job report and the work log.
#pragma once

#include <string>

#include "platform/WorkLog.h"
#include "recode/RecodeOutcome.h"

// The job driver's own state, static for the whole run: the word that receives the result of
// every call the driver makes, and the index of its file loop.
struct DriverState {
    int status = 0;
    int fileIndex = 0;
};
extern DriverState driverState;

// What the driver shows when a job holds no table.
constexpr const char* NO_FILES_NOTICE = "Задание НЕ выполнено (нет файлов для перекодировки)";
// The last line of a mass job's report.
constexpr const char* LOG_QUESTION = "ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?";

// Start-up hook of the window shell, called before the frame window exists.
bool INITIALSETTINGS();

// The job cycle. Returns after it has called the shell's stop service: exit status 0 when the
// user left the start dialog (or it could not be built), 1 when the work log could not be written.
void QUORVEX();

// One job over the job settings as they stand, however they were filled: recodes FileList
// entries 1 to the file count (a count above the list's length is cut to it), tallies the
// results and shows the job report. A mass job recodes several tables at a time (job/TablePool.h);
// the tally, the notes and the job progress hear of them in list order all the same. When a stop
// is asked for, the tables in hand are finished, none is begun after them, the file count becomes
// the number of tables done, so that the counts cover those alone, and the tables never begun are
// tallied as not reached. False when it has stopped the program.
bool RUNJOB();

// Appends the FileList index to the tally list its RecodeResult chooses: 0 converted, negative
// not needing conversion, anything else cannot be converted (Damaged on the damaged list too).
// Nothing is tallied on a full list (as many results between two resets of the counts as the
// FileList has entries), on a count out of its range, or for an index outside the FileList.
void TALLYRESULT(int index, int result);

// Appends the FileList index to the not-reached list: a table the job stopped before starting.
// Nothing on a full list or for an index outside the FileList.
void TALLYNOTREACHED(int index);

// Keeps for the report what the recoding of FileList entry `index` found besides its result (the
// outcome's details): why it was left as it was or could not be converted, or which index files
// need a rebuild and whether its memo file was missing.
void NOTETABLE(int index, int result, const RecodeDetails& details);

// The job report over the job settings and the tally; the answer, or the editor's exit status
// when the work log was shown, goes to the status word. False when it has stopped the program
// because the work log could not be written.
bool JOBREPORT();

// Writes the work log of the tally through `log`, by default the system's text-file output: a new
// file renamed over the path (an earlier file with other names keeps its bytes, and a symlink,
// folder, FIFO or device at the path is refused). False on failure, the name then left as it was;
// log.lastError() gives the reason.
bool WRITEWORKLOG(const std::string& path, platform::TextFileOutput& log = platform::textFiles());
