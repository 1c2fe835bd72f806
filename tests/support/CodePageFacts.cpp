/*
 * Loads a pair of 256-entry byte maps from a text table of hexadecimal columns and applies such a
 * map to a string. The table is read on the first request and shared from then on; a missing,
 * malformed or incomplete one throws instead of giving partial maps.
 */
#include "CodePageFacts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

CodePageFacts readFacts()
{
    const std::string path = std::string(QUORVEX_FACTS_DIR) + "/charoem-1251-866.tsv";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    CodePageFacts facts;
    std::array<bool, 256> listed{};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.starts_with("byte"))
            continue;
        std::istringstream fields(line);
        unsigned byte = 0, oem = 0, ansi = 0;
        if (!(fields >> std::hex >> byte >> oem >> ansi) || byte > 255 || oem > 255 || ansi > 255)
            throw std::runtime_error("bad line in " + path + ": " + line);
        facts.charToOem[byte] = static_cast<unsigned char>(oem);
        facts.oemToChar[byte] = static_cast<unsigned char>(ansi);
        listed[byte] = true;
    }
    // A byte without a row would otherwise map silently to whatever its entry held. A repeated
    // byte passes, its last row winning.
    for (bool seen : listed) {
        if (!seen)
            throw std::runtime_error(path + " does not list every byte");
    }
    return facts;
}

}  // namespace

const CodePageFacts& codePageFacts()
{
    static const CodePageFacts facts = readFacts();
    return facts;
}

std::string mapped(const ByteMap& map, std::string_view text)
{
    std::string result(text);
    // Without the unsigned cast, 0xC0 in a signed char would index the map at -64.
    for (char& c : result)
        c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    return result;
}
