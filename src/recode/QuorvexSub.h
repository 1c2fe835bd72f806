// The recoding engine: one table in place, whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "recode/RecodeContext.h"
#include "recode/RecodeOutcome.h"

// Recodes every text field of every record of the listed table in place: DOS (866) to Windows
// (1251) when dosToWindows is true, the other way when false.
RecodeOutcome recodeTable(const std::string& listed, bool dosToWindows, const RecodeContext& context);
// The same for listed tables of one folder, together: their original bytes in one journal, made
// durable once for them all, each table whole or as it was all the same. Their outcomes, in order.
std::vector<RecodeOutcome> recodeTables(const std::vector<std::string>& listed, bool dosToWindows,
                                        const RecodeContext& context);

// Reads the table without writing anything (a journal found beside it is rolled back first):
// the result of the check itself (OpenFailed, Damaged, or Recoded when it could be read), with
// what it read in the details.
RecodeOutcome checkTable(const std::string& listed, const RecodeContext& context);

// recodeTable and checkTable of a table on its own, with the default settings: a RecodeResult.
int QUORVEXSUB(const std::string& path, bool dosToWindows);
int CHECKTABLE(const std::string& path);

// Where the journal that holds a listed table's original bytes while it is recoded lies: beside
// the table itself, when the list names a link to it.
std::string journalOfListedTable(const std::string& listed);

// What the files a recoding of the listed table writes have in common: the table's real folder
// and its name without its extension (its memo file, code-page file and journal are named so).
// Two listings of one unit are never recoded at the same time.
std::string tableUnitOf(const std::string& listed);
