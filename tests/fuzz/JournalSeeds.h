// The table the journal target rolls back over, and the journals its seeds hold: written by the
// journal's writer for that table, as a recoding leaves them at each of its ends.
#pragma once

#include <string>
#include <vector>

namespace journal_seeds {

inline constexpr const char* TABLE_NAME = "t.dbf";
// The table as it was, and as a recoding left it: two windows of 50 bytes, runs changed in each.
inline const std::string ORIGINAL = std::string(50, 'a') + std::string(50, 'b');
inline const std::string RECODED = std::string(10, 'A') + std::string(30, 'a') + std::string(10, 'A')
                                   + std::string(20, 'B') + std::string(30, 'b');

// Where the table lies, in memory.
std::string folder();

struct Journal {
    std::string name;
    std::string bytes;
};
// Sealed, marked done, let go by its holder, and cut short inside its last entry; a memo file and a
// .cpg named in one of them.
std::vector<Journal> journals();

}  // namespace journal_seeds
