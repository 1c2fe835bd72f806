#include "recode/JournalFormat.h"

#include <cstring>

namespace journal_format {

// Four lanes of eight bytes each: fast over large entries, and any changed or lost byte shows.
std::uint64_t checksum(const char* data, std::size_t length)
{
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0, 0x082EFA98EC4E6C89};
    std::size_t at = 0;
    for (; at + 32 <= length; at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, data + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * MULTIPLIER;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    std::uint64_t sum = lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
    for (; at < length; ++at)
        sum = (sum ^ static_cast<unsigned char>(data[at])) * 0x100000001B3;
    return sum ^ length;
}

}  // namespace journal_format
