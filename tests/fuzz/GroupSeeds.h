// The group journal target's inputs: two tables of one folder and a group journal beside them,
// in one string; and the seeds, written by a real group recoding of two small town tables.
#pragma once

#include <string>
#include <vector>

#include "JournalSeeds.h"

namespace group_seeds {

inline constexpr const char* TABLE_NAMES[] = {"a.dbf", "b.dbf"};

// What an input holds: each table's bytes (empty: no such table) and the journal's.
struct GroupFiles {
    std::string tables[2];
    std::string journal;
};

// The files as one input: each table after its u16 length, then the journal.
std::string inputOf(const GroupFiles& files);
// The files an input holds; a length past the input's end takes what is left.
GroupFiles filesOf(const std::string& input);

// A group journal cut off once its first sync was made, beside its tables as they were and as
// the recoding leaves them, and marked done; cut short at the ends of its head, frames and
// sections, and inside them.
std::vector<journal_seeds::Journal> inputs();

}  // namespace group_seeds
