// What CharToOemA and OemToCharA give for each byte under ANSI 1251 and OEM 866, read from the
// facts file of the test data.
#pragma once

#include <array>
#include <string>
#include <string_view>

using ByteMap = std::array<unsigned char, 256>;

struct CodePageFacts {
    ByteMap charToOem{};
    ByteMap oemToChar{};
};

const CodePageFacts& codePageFacts();

// Each byte of the text through the map.
std::string mapped(const ByteMap& map, std::string_view text);
