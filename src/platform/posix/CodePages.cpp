// CharToOemA / OemToCharA (and their counted forms) for ANSI 1251 and OEM 866.
//
// Bytes below 0x80 stay as they are, and most Cyrillic letters lie in two runs that a code page
// moves by one distance; 16 bytes made only of those are converted at once with vector
// arithmetic. Any other byte goes through the table.
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/posix/CodePageTables.h"

namespace platform {
namespace {

using Table = unsigned char[256];

// Bytes first..last become byte + distance (mod 256).
struct Run {
    unsigned char first;
    unsigned char last;
    unsigned char distance;
};

struct CodePage {
    const Table& table;
    Run runs[2];
};

constexpr bool agrees(const CodePage& page)
{
    for (int byte = 0; byte < 0x80; ++byte) {
        if (page.table[byte] != byte)
            return false;
    }
    for (const Run& run : page.runs) {
        for (int byte = run.first; byte <= run.last; ++byte) {
            if (page.table[byte] != static_cast<unsigned char>(byte + run.distance))
                return false;
        }
    }
    return true;
}

constexpr CodePage TO_OEM{codepages::ANSI_TO_OEM, {{0xC0, 0xEF, 0xC0}, {0xF0, 0xFF, 0xF0}}};
constexpr CodePage TO_ANSI{codepages::OEM_TO_ANSI, {{0x80, 0xAF, 0x40}, {0xE0, 0xEF, 0x10}}};
static_assert(agrees(TO_OEM) && agrees(TO_ANSI), "the runs must match the tables");

using Bytes = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t SIXTEEN = sizeof(Bytes);

// All ones where the byte lies in the run, else zero.
template <const Run& run>
Bytes inRun(Bytes bytes)
{
    return reinterpret_cast<Bytes>(static_cast<Bytes>(bytes - run.first) <= static_cast<unsigned char>(run.last - run.first));
}

bool anySet(Bytes bytes)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &bytes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Converts up to the first NUL or `limit` bytes, whichever comes first, and returns how many
// it converted. Works in place too: each byte is read before it is written.
template <const CodePage& page>
std::size_t convertBytes(const char* source, char* destination, std::size_t limit)
{
    std::size_t at = 0;
    for (; at + SIXTEEN <= limit; at += SIXTEEN) {
        Bytes bytes;
        std::memcpy(&bytes, source + at, SIXTEEN);
        const Bytes first = inRun<page.runs[0]>(bytes);
        const Bytes second = inRun<page.runs[1]>(bytes);
        const Bytes other = reinterpret_cast<Bytes>(bytes >= 0x80) & ~(first | second);
        if (anySet(other | reinterpret_cast<Bytes>(bytes == 0)))
            break;
        const Bytes converted = bytes + (first & page.runs[0].distance) + (second & page.runs[1].distance);
        std::memcpy(destination + at, &converted, SIXTEEN);
    }
    for (; at < limit && source[at] != '\0'; ++at)
        destination[at] = static_cast<char>(page.table[static_cast<unsigned char>(source[at])]);
    return at;
}

template <const CodePage& page>
void convertString(const char* source, char* destination)
{
    const std::size_t length = convertBytes<page>(source, destination, SIZE_MAX);
    destination[length] = '\0';
}

}  // namespace

void charToOem(const char* source, char* destination) { convertString<TO_OEM>(source, destination); }
void oemToChar(const char* source, char* destination) { convertString<TO_ANSI>(source, destination); }

std::size_t charToOem(const char* source, char* destination, std::size_t limit)
{
    return convertBytes<TO_OEM>(source, destination, limit);
}

std::size_t oemToChar(const char* source, char* destination, std::size_t limit)
{
    return convertBytes<TO_ANSI>(source, destination, limit);
}

}  // namespace platform
