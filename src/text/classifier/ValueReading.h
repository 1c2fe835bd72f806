// A table whose values are in both Russian pages, read value by value: each value (a field of a
// record, a memo) alone as CP866 or CP1251 Russian, and where that is not clear, again with the
// table's own letters (those of the values read clearly) as context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class ValuePage : unsigned char {
    Neither,  // no byte from 0x80 up
    Cp866,
    Cp1251,
    Unclear,
};

// The upper-half bytes of the values read clearly, by their page.
struct ValueContext {
    std::array<std::array<std::uint64_t, 128>, 2> bytes{};
    std::uint64_t total = 0;
};

struct ValueVerdict {
    ValuePage page = ValuePage::Neither;
    bool veryClear = false;  // by a margin that no value of the other page reaches alone
};

// A table's values read one after another (its fields, then its memos).
struct ValueReading {
    ValueContext context;
    std::vector<ValueVerdict> verdicts;                        // in the order read
    std::vector<std::pair<std::size_t, std::string>> unclear;  // kept for the second look
    std::size_t unclearBytes = 0;
    // The letters each page's values would lose recoded to the other: CP866 signs inside words
    // (letters of another DOS page), CP1251 letters that CP866 lacks; by byte.
    std::array<std::array<bool, 256>, 2> lost{};
};

// Reads the next value alone.
void readNextValue(ValueReading& reading, const unsigned char* bytes, std::size_t length);

struct ValueCounts {
    std::uint64_t inPage[2] = {};  // values read as CP866, as CP1251
    std::uint64_t unclear = 0;
};

// After the last value: those unclear alone read again with the table's own letters as context.
// Then a page with only a few values, one of them not very clear, is believed in none of them
// (one stray value that merely leans to the other page is no value of it): those become unclear.
ValueCounts settleValues(ValueReading& reading);

// The letters that recoding the values settled in `page` would lose, as bytes of that page.
std::string lostLetters(const ValueReading& reading, ValuePage page);
