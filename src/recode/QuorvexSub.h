// The recoding engine: one table in place, whole or not at all.
#pragma once

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/CodePageFile.h"
#include "text/classifier/TextClassifier.h"
#include "platform/Platform.h"

// Recodes every text field of every record of the table in place: DOS (866) to Windows (1251)
// when dosToWindows is true, the other way when false. Returns a RecodeResult.
int QUORVEXSUB(const std::string& path, bool dosToWindows);

// Engine settings for the whole run (the batch front end sets them; the desktop program keeps
// the defaults).
struct RecodeOptions {
    bool force = false;  // recode whatever the text reads as (a table known to be wrongly encoded)
    bool memo = true;    // recode the memo file's text with its table
    std::size_t windowBytes = std::size_t{2} << 20;  // records read and written at once
};
extern RecodeOptions recodeOptions;

// What the last QUORVEXSUB (or CHECKTABLE) found out besides its result.
struct RecodeDetails {
    Reading reading;
    unsigned char languageDriver = 0;  // header byte 29
    std::optional<CodePageText> codePageFile;  // the .cpg file beside the table, if any
    std::string whyLeft;               // why a table with text to recode was left as it was
    std::vector<std::string> indexFiles;  // index files beside the table, whose keys hold its old text
    bool structuralIndexMissing = false;  // header byte 28 flags a structural index that is not there
    bool memoMissing = false;          // the table has memo fields and no memo file beside it
    std::string memoPath;              // the memo file recoded with the table, if any
    std::string problem;               // a failure's cause, in words, for the report
};
extern RecodeDetails recodeDetails;

// The job the recodings belong to, from RUNJOB's start to its end: every file a recoding writes
// lies inside its folder, and each file (by its identity) is recoded at most once in it.
struct RecodeJob {
    bool running = false;
    std::string folder;  // a mass job's searched folder, a real path; empty: each table's own folder
    std::set<platform::FileIdentity> recoded;
};
extern RecodeJob recodeJob;


// Reads the table without writing anything (a journal found beside it is rolled back first):
// a RecodeResult of the check itself (OpenFailed, Damaged, or Recoded when it could be read),
// with recodeDetails filled.
int CHECKTABLE(const std::string& path);

// Where the journal that holds a listed table's original bytes while it is recoded lies: beside
// the table itself, when the list names a link to it.
std::string journalOfListedTable(const std::string& listed);
