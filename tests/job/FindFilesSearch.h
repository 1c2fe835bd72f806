// One call of the table search, as the tests make it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "job/JobSettings.h"
#include "job/StartDialog.h"
#include "job/TableSearch.h"

// The table the object selection passes: every letter case of ".dbf", blank-padded.
inline const std::vector<std::string> DBF_TABLE = {".dbf      ", ".Dbf      ", ".dBf      ", ".dbF      ",
                                                   ".DBf      ", ".dBF      ", ".DbF      ", ".DBF      "};

struct Found {
    bool result = false;
    std::vector<std::string> entries;  // the entries the count covers
};

// Searches the folder into a list of bound entries that holds before at its start.
inline Found searchFor(const std::string& folder, int bound = FILE_LIST_BOUND,
                       const std::vector<std::string>& before = {},
                       const std::vector<std::string>& extensions = DBF_TABLE,
                       int extensionCount = static_cast<int>(DBF_TABLE.size()))
{
    std::vector<std::string> entries(std::max<std::size_t>(static_cast<std::size_t>(bound), before.size()));
    std::copy(before.begin(), before.end(), entries.begin());
    int count = static_cast<int>(before.size());
    Found found;
    found.result = FINDFILES(folder, extensions, extensionCount, entries, count, bound);
    entries.resize(static_cast<std::size_t>(count));
    found.entries = std::move(entries);
    return found;
}
