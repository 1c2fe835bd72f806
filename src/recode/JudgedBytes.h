// What the reading judged, window by window, for the journal's pass to hold its windows up to:
// the bytes a recoding journals and rewrites are the bytes its decision was made on.
//
// The journal's pass is where the compare closes the race with another run that reads the same
// table where locks are not shared. A run writes the table only while its journal has the name
// beside it: renameToNew gives that name to one run at a time, and a journal whose holder still
// runs is never rolled back by another run. This run's journal has the name before its journal's
// pass begins, so every write of another run falls before it (the other run recoded and finished
// between this run's reading and its journal) or after this run is done. A window written before
// the reading got to it was judged as written; one written after shows here, its sum differing.
// From here on nothing else writes the table, so the writing pass, which reads the windows a
// third time, finds what this pass compared. A compare before the journal took its name would
// leave a gap between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recode/JournalFormat.h"

inline constexpr const char* TABLE_CHANGED_WHILE_READ = "таблица изменилась во время чтения";
inline constexpr const char* MEMO_CHANGED_WHILE_READ = "мемо-файл изменился во время чтения";

// The sums of the windows read, in the order read; how many the journal's pass has compared.
struct JudgedWindows {
    std::vector<std::uint64_t> sums;
    std::size_t compared = 0;
};

// By the reading pass: the next window as read.
inline void noteJudged(JudgedWindows& judged, const char* bytes, std::size_t length)
{
    judged.sums.push_back(journal_format::checksum(bytes, length));
}

// By the journal's pass, over the same windows in the same order: whether the next holds the
// bytes judged.
inline bool sameAsJudged(JudgedWindows& judged, const char* bytes, std::size_t length)
{
    return judged.compared < judged.sums.size()
           && judged.sums[judged.compared++] == journal_format::checksum(bytes, length);
}
