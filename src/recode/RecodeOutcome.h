// What one recoding (or check) of a table comes to: its result and what it found out besides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbf/CodePageFile.h"
#include "recode/RecodeResult.h"
#include "text/classifier/TextClassifier.h"

struct RecodeDetails {
    Reading reading;
    unsigned char languageDriver = 0;          // header byte 29
    std::optional<CodePageText> codePageFile;  // the .cpg file beside the table, if any
    std::string whyLeft;                       // why a table with text to recode was left as it was
    std::vector<std::string> indexFiles;       // index files beside the table, whose keys hold its old text
    bool structuralIndexMissing = false;       // header byte 28 flags a structural index that is not there
    bool memoMissing = false;                  // the table has memo fields and no memo file beside it
    std::string memoPath;                      // the memo file recoded with the table, if any
    std::string problem;                       // a failure's cause, in words, for the report
    // Text of both pages, read value by value: the values read as CP866 and as CP1251, those
    // that read as neither clearly, and how many were recoded.
    bool valueByValue = false;
    std::uint64_t valuesIn866 = 0;
    std::uint64_t valuesIn1251 = 0;
    std::uint64_t valuesUnclear = 0;
    std::uint64_t valuesRecoded = 0;
};

struct RecodeOutcome {
    int result = Recoded;  // a RecodeResult
    RecodeDetails details;
};
