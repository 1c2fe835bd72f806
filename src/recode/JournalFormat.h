// The journal's layout, shared by its writer and its reader. All numbers little-endian:
//   head:  "QVXJRNL3", u8 held (1 while its holder runs, 0 once it let the journal go), u16 +
//          the holder's process token, u64 table size, u16 + memo name, u16 + code-page file
//          name, u32 + its original text, u64 checksum of all from the token on
//   entry: u8 target, u64 base offset, u32 payload length, payload, u64 checksum of all before it
//   payload: runs of (varint distance from the previous run's end, varint length, bytes)
//   seal:  the last entry: target 2, base its own offset, a 16-byte payload: u64 where the
//          entries begin (the head's end), u64 checksum of the journal from the token up to the
//          seal (the head and every entry); the done mark is the same with target 3
// The seal's checksum proves every byte before it whole: the writer makes the entries and the
// seal durable with one sync and writes the table only after, so a seal whose checksum does not
// match what lies before it was never acted on while the table still holds every original byte
// of its whole entries; where it does not, the journal was damaged since (JournalRollback.h).
// The layouts before are read and never written:
//   version 2, "QVXJRNL2": the head as above; entries as above; its seal without a payload (13
//          bytes and its checksum). Its writer synced the entries before it wrote the seal: the
//          seal proves them durable, and a sealed one with an entry broken puts back what is
//          whole and stays.
//   version 1, "QVXJRNL1": u64 table size, the names and text as above, u64 checksum of all
//          before it; no holder (a run held it by its lock alone); entries and seal as version
//          2's, no done mark. Its writer synced the journal once, after the seal, and wrote
//          nothing else before that sync: without a whole seal it was never acted on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace journal_format {

inline constexpr char MAGIC[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '3'};
inline constexpr char MAGIC_2[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '2'};
inline constexpr char MAGIC_1[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr int LAYOUT = 3;
constexpr std::size_t HELD_AT = sizeof MAGIC;
constexpr std::size_t TOKEN_AT = HELD_AT + 1;
constexpr std::size_t CHECKSUM_BYTES = 8;
constexpr std::size_t ENTRY_HEAD_BYTES = 1 + 8 + 4;
constexpr std::size_t SEAL_PAYLOAD_BYTES = 8 + CHECKSUM_BYTES;
constexpr std::size_t SEAL_BYTES = ENTRY_HEAD_BYTES + SEAL_PAYLOAD_BYTES + CHECKSUM_BYTES;
constexpr std::size_t SEAL_BYTES_BEFORE = ENTRY_HEAD_BYTES + CHECKSUM_BYTES;  // versions 1 and 2
// The largest head or entry that rollback accepts.
constexpr std::uint64_t MOST_ENTRY_BYTES = std::uint64_t{1} << 30;

// The checksum of bytes given piece by piece: the same as checksum() of them all at once.
class Checksum {
public:
    void add(const char* data, std::size_t length);
    std::uint64_t value() const;

private:
    static constexpr std::size_t BLOCK = 32;
    std::uint64_t lanes_[4] = {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0, 0x082EFA98EC4E6C89};
    char pending_[BLOCK] = {};  // the bytes after the last whole block
    std::size_t pendingBytes_ = 0;
    std::uint64_t length_ = 0;
};

std::uint64_t checksum(const char* data, std::size_t length);

// Writing the journal's pieces: little-endian numbers, texts after their length, checksums.
void putNumber(std::vector<char>& bytes, std::uint64_t value, int count);
void putVarint(std::vector<char>& bytes, std::uint64_t value);
void putText(std::vector<char>& bytes, const std::string& text, int lengthBytes);
// The checksum of the bytes from `from` on, put after them.
void putChecksum(std::vector<char>& bytes, std::size_t from);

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
