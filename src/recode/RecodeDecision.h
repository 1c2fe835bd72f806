// Whether a table's text is recoded: how it reads, weighed with what its marks say.
#pragma once

#include <cstdint>
#include <string>

#include "dbf/CodePageMark.h"
#include "text/classifier/TextClassifier.h"

// What the table says of its page: header byte 29 and the .cpg file beside it, if any.
struct TableMarks {
    unsigned char languageDriver = 0;
    NamedPage codePageFile = NamedPage::None;
};

struct RecodeDecision {
    bool recode = false;
    bool valueByValue = false;     // both pages in it: each value recoded that reads as the source page
    bool alreadyInTarget = false;  // not recoded because the text reads as the target page
    std::string reason;            // why not, in words for the report
};

// Text that reads as Russian in the source page is recoded; so is text too short to tell the
// pages apart that could be Russian in the source page, unless a mark names another page. A
// mark that names the target page or a page of its own (not a generic default) lets only text
// that reads clearly as the source page through. Text of both pages is recoded value by value.
// Text with letters the recoding would turn into signs is refused. Everything else is left as it is.
RecodeDecision decideRecoding(const Reading& reading, const TableMarks& marks, bool dosToWindows);

// A table of both pages once each value was read: recoded where every value read clearly as one
// page, none to recode would lose a letter, and some are in the source page; else left, and why.
RecodeDecision decideMixed(std::uint64_t inSource, std::uint64_t unclear, const std::string& lostLetters,
                           bool dosToWindows);

// The reading in words for a report: "CP866", "UTF-8", "другая кодировка (CP1252)", ...
std::string readingName(const Reading& reading);

// The reason a recoding that would lose letters is refused: the letters of the text that the
// target page lacks (by CP1251 bytes to DOS; by CP866 bytes standing inside words to Windows).
std::string lostLettersReason(const std::string& lost, bool dosToWindows);

// "текст уже в кодировке Windows" or "... DOS".
std::string alreadyInTargetReason(bool dosToWindows);
