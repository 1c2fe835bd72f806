// The journals the journal target's seeds hold: written by the journal's writer for the table
// of WrittenJournal.h, as a recoding leaves them at each of its ends.
#pragma once

#include <string>
#include <vector>

namespace journal_seeds {

struct Journal {
    std::string name;
    std::string bytes;
};
// Sealed, marked done, let go by its holder, and cut short inside its last entry; a memo file and a
// .cpg named in one of them.
std::vector<Journal> journals();

}  // namespace journal_seeds
