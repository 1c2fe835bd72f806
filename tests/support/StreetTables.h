// A small FoxPro table of Russian street names with a memo each, and its code-page file, in the
// page asked for: a table of several windows of records and of memos at 300 bytes a window.
#pragma once

#include <string>

struct StreetTableFiles {
    std::string table;
    std::string memo;
    std::string codePage;
};

// A dozen records, in CP866 when `dos`, else in CP1251.
StreetTableFiles streetTableFiles(bool dos);
