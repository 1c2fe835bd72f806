// What the tests of tables on hostile ground share: small tables with a memo file or a code-page
// file, as they are and as one recoding leaves them, and the recoding probe stopped midway.
#pragma once

#include <sys/types.h>

#include <string>

#include "FaultRuns.h"
#include "TableBuilder.h"
#include "TempFolder.h"

// "Примечание" in CP866.
inline const std::string NOTE_866 = "\x8F\xE0\xA8\xAC\xA5\xE7\xA0\xAD\xA8\xA5";

// A FoxPro table of one record whose memo field points at the one memo of `memo`.
struct TableAndMemo {
    TableLayout table;
    std::string memo;
};
TableAndMemo foxTable(const std::string& note = NOTE_866);

// A table of several hundred records of CP866 text, many windows of 700 bytes, with a code-page
// file beside it; and the same as one recoding leaves them (recoded in the folder's "reference").
struct Tables {
    TableLayout table;
    std::string original;
    std::string recoded;
    std::string recodedCodePage;
};
Tables wordTables(const TempFolder& folder);

// The journal of w.dbf (those tables) in the folder as it stands just before the first write of
// the table: whole and sealed.
std::string journalBeforeTheTableIsWritten(const TempFolder& folder, const Tables& t);

// A probe started with faults; killed, should the test end before it does.
struct StoppedProbe {
    Started started;
    ~StoppedProbe();
};
