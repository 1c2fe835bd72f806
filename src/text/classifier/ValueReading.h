// A table whose values are in both Russian pages, read value by value: each value (a field of a
// record, a memo) alone as CP866 or CP1251 Russian, and where that is not clear, again with the
// table's own letters (those of the values read clearly) as context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// How the value reads alone; a clear one adds its bytes to the context.
ValueVerdict readValue(ValueContext& context, const unsigned char* bytes, std::size_t length);

// How a value that read unclear alone reads with the context of the table's clear values.
ValueVerdict readValueInContext(const ValueContext& context, const unsigned char* bytes, std::size_t length);

struct ValueCounts {
    std::uint64_t inPage[2] = {};  // values read as CP866, as CP1251
    std::uint64_t unclear = 0;
};

// After every value was read (and the unclear ones again in context): the values of each page.
// A page with only a few values, one of them not very clear, is believed in none of them: one
// stray value that merely leans to the other page is no value of it. Those become unclear.
ValueCounts settleVerdicts(std::vector<ValueVerdict>& verdicts);
