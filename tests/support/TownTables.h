// Town tables as a DOS program writes them, and a mass job over three of them.
#pragma once

#include <string>
#include <vector>

#include "TableBuilder.h"
#include "TempFolder.h"

// A name in CP866, a number and a date per record.
TableLayout townsInDos();
// Whether the file holds the town names in CP1251, as a recoding to Windows leaves them.
bool holdsTownsInWindows(const std::string& path);

// Three town tables under maps/ in a folder of their own.
struct ThreeTownTables {
    ThreeTownTables();
    // The mass job over them, as the start dialog leaves it.
    void asTheJob() const;
    bool untouched(std::size_t i) const;

    TempFolder scratch;
    std::vector<std::string> paths;
    std::vector<std::string> before;
};
