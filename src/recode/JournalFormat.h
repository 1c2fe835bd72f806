// The journal's layout, shared by its writer and its reader. All numbers little-endian:
//   head:  "QVXJRNL2", u8 held (1 while its holder runs, 0 once it let the journal go), u16 +
//          the holder's process token, u64 table size, u16 + memo name, u16 + code-page file
//          name, u32 + its original text, u64 checksum of all from the token on
//   entry: u8 target, u64 base offset, u32 payload length, payload, u64 checksum of all before it
//   payload: runs of (varint distance from the previous run's end, varint length, bytes)
//   seal:  the last entry: target 2, base its own offset, no payload
// The previous layout, version 1, is read and never written: its head "QVXJRNL1", u64 table
// size, the names and text as above, u64 checksum of all before it; no holder (a run held it by
// its lock alone); entries and seal as above, no done mark. Its writer synced the journal once,
// after the seal, and wrote nothing else before that sync: a version-1 journal without a whole
// seal was never acted on. Its seal does not prove the entries before it durable, so a sealed
// one with an entry broken puts back what is whole and stays, as one of today's does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace journal_format {

inline constexpr char MAGIC[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '2'};
inline constexpr char MAGIC_1[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t HELD_AT = sizeof MAGIC;
constexpr std::size_t TOKEN_AT = HELD_AT + 1;
constexpr std::size_t CHECKSUM_BYTES = 8;
constexpr std::size_t ENTRY_HEAD_BYTES = 1 + 8 + 4;
constexpr std::size_t SEAL_BYTES = ENTRY_HEAD_BYTES + CHECKSUM_BYTES;
// The largest head or entry that rollback accepts.
constexpr std::uint64_t MOST_ENTRY_BYTES = std::uint64_t{1} << 30;

std::uint64_t checksum(const char* data, std::size_t length);

// Reading the journal back, bounds checked.
struct Reader {
    const char* data;
    std::size_t length;
    std::size_t at = 0;
    bool ok = true;

    std::uint64_t number(int count)
    {
        if (!ok || length - at < static_cast<std::size_t>(count))
            return ok = false, 0;
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
        at += static_cast<std::size_t>(count);
        return value;
    }

    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        for (int shift = 0; ok && shift < 64; shift += 7) {
            if (at == length)
                return ok = false, 0;
            const auto byte = static_cast<unsigned char>(data[at++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        return ok = false, 0;
    }

    std::string text(int lengthBytes)
    {
        const std::uint64_t size = number(lengthBytes);
        if (!ok || length - at < size)
            return ok = false, std::string();
        std::string value(data + at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
        return value;
    }

    // The checksum over [from, at) matches the one that follows.
    bool checked(std::size_t from)
    {
        const std::uint64_t expected = checksum(data + from, at - from);
        return number(8) == expected && ok;
    }
};

}  // namespace journal_format
