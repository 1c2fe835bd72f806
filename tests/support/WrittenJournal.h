// A table of 100 bytes as it was and as a recoding left it, in memory, and the journal the
// journal's writer leaves of that recoding: for the journal's tests and its fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "recode/RecodeJournal.h"

namespace written_journal {

inline constexpr const char* TABLE_NAME = "t.dbf";
// Two windows of 50 bytes, runs changed in each.
inline const std::string ORIGINAL = std::string(50, 'a') + std::string(50, 'b');
inline const std::string RECODED = std::string(10, 'A') + std::string(30, 'a') + std::string(10, 'A')
                                   + std::string(20, 'B') + std::string(30, 'b');

// The folder the table lies in, in memory.
std::string folder();

struct Written {
    std::string sealed;  // as the writer leaves it committed
    std::string done;    // then marked done
    std::size_t headBytes = 0;
};

// The journal of the table's recoding under the head (its table size: ORIGINAL's, when left 0),
// naming the holder (empty: this process). Throws when the writer fails.
Written writeJournal(JournalHead head, const std::string& holder = "");

// The same journal as version 2 wrote it: its magic, its seal without the entries' checksum.
std::string asLayoutTwo(const Written& written);
// The journal, sealed, with the checksum its seal carries changed and the seal's own made anew:
// a whole seal that does not match what lies before it.
std::string withSealUnmatched(std::string journal);

// For journals made by hand: `value` as `count` bytes, little-endian; the bytes followed by
// their checksum.
std::string littleEndian(std::uint64_t value, int count);
std::string withChecksum(const std::string& bytes);

}  // namespace written_journal
