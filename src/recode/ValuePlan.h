// A table whose text is in both Russian pages, recoded value by value: every value of its text
// fields and every memo read on its own, and those in the source page marked to be recoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recode/MemoRecoding.h"
#include "recode/TablePass.h"

struct ValuePlan {
    std::vector<bool> fields;      // in TableRecoding::forEachValue's order: recoded
    std::vector<bool> memos;       // by the memos in MemoPart::textBlocks: recoded
    std::uint64_t inPage[2] = {};  // values read as CP866, as CP1251
    std::uint64_t unclear = 0;     // values that read as neither clearly
    std::string lostLetters;       // of the values to recode, the letters the target page lacks

    std::uint64_t inSource(bool dosToWindows) const { return inPage[dosToWindows ? 0 : 1]; }
};

// Reads every value of the table and of its memo file (when open) and plans what to recode;
// false, with the reason, when a read failed.
bool planValues(TableRecoding& table, MemoPart& memo, std::size_t windowBytes, bool dosToWindows, ValuePlan& plan,
                std::string& reason);
