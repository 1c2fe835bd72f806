// Byte-for-byte translation through a 256-entry table, in place.
#pragma once

#include <cstddef>
#include <span>

using ByteTable = unsigned char[256];

// Every byte of bytes[0, length) becomes table[byte]; NUL is a byte like any other. The code-page
// tables are prepared for the vector forms when the program is built; any other table is prepared
// at each call, which costs about as much as translating a few thousand bytes.
void translateBytes(const ByteTable& table, char* bytes, std::size_t length);

// Whether the table keeps every byte below 0x80 as it is: then what it changes in a text is at
// most the text's bytes from 0x80 up.
constexpr bool keepsLowerHalf(const ByteTable& table)
{
    for (int byte = 0; byte < 0x80; ++byte) {
        if (table[byte] != byte)
            return false;
    }
    return true;
}

// One way of doing it. The forms this processor can run, the reference first; translateBytes uses
// the last.
struct ByteTranslationForm {
    const char* name;
    void (*translate)(const ByteTable& table, char* bytes, std::size_t length);
};
std::span<const ByteTranslationForm> byteTranslationForms();
