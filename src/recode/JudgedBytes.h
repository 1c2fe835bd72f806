// What the reading judged, window by window, for a journal's pass apart from it to hold its
// windows up to: the bytes a recoding journals and rewrites are the bytes its decision was made on.
//
// A run writes the table only while its journal has the name beside it: renameToNew gives that
// name to one run at a time, and a journal whose holder still runs is never rolled back by
// another run. A recoding takes the name before it reads the table, and mostly journals the
// table as it reads it (TableRecoding::scan); so every write of another run falls before the
// reading or after this run is done. Where the journal's pass comes apart from the reading (the
// first window did not read as text to recode, the memo file), it compares each window with the
// one judged all the same: where locks are not shared, a memo file another table shares is the
// one thing another run may write meanwhile.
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
