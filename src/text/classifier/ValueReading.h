// A table whose values are in both Russian pages, read value by value: each value (a field of a
// record, a memo) alone as CP866 or CP1251 Russian, and where that is not clear, again with the
// table's own letters (those of the values read clearly) as context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
