/*
 * Makes the seeds from two written journals, most of them by altering copies of the first one's
 * sealed bytes.
 */
#include "JournalSeeds.h"

#include "WrittenJournal.h"
#include "recode/JournalFormat.h"

namespace journal_seeds {

std::vector<Journal> journals()
{
    const written_journal::Written plain = written_journal::writeJournal({});
    std::string letGo = plain.sealed;
    letGo[journal_format::HELD_AT] = 0;
    JournalHead named;
    named.memoName = "t.fpt";
    named.codePageName = "t.cpg";
    named.codePageText = "866";
    // Sealed, an entry's byte changed: the seal's checksum no longer matches.
    std::string unmatched = plain.sealed;
    // Flips the lowest bit of a byte 20 past the head, leaving the length as it was.
    unmatched[plain.headBytes + 20] ^= 1;
    // The torn copy loses the whole seal and the five bytes before it.
    return {{"sealed", plain.sealed},
            {"unmatched", unmatched},
            {"version-2", written_journal::asLayoutTwo(plain)},
            {"done", plain.done},
            {"let-go", letGo},
            {"torn", plain.sealed.substr(0, plain.sealed.size() - journal_format::SEAL_BYTES - 5)},
            {"memo-and-cpg-named", written_journal::writeJournal(named).sealed}};
}

}  // namespace journal_seeds
