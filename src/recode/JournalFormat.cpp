/*
 * Appends numbers, texts and checksums to a byte buffer in the form that Reader takes apart, and
 * computes the checksum both sides compare. Checksum mixes whole 32-byte blocks into four lanes
 * and holds the remainder until more bytes arrive or value() folds it in. putChecksum goes last,
 * over bytes already put.
 */
#include "recode/JournalFormat.h"

#include <algorithm>
#include <cstring>

namespace journal_format {

namespace {

constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15;

void mixBlock(std::uint64_t (&lanes)[4], const char* block)
{
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * lane, 8);
        lanes[lane] = (lanes[lane] ^ word) * MULTIPLIER;
        // Multiplying carries a change only towards higher bits; the shift brings it back down for
        // the next round.
        lanes[lane] ^= lanes[lane] >> 29;
    }
}

}  // namespace

// Four lanes of eight bytes each: fast over large entries, and any changed or lost byte shows.
void Checksum::add(const char* data, std::size_t length)
{
    length_ += length;
    // A part block is filled first: with 20 bytes pending, adding 50 takes 12 to complete it,
    // mixes 32 more and leaves 6.
    if (pendingBytes_ != 0) {
        const std::size_t taken = std::min(length, BLOCK - pendingBytes_);
        std::memcpy(pending_ + pendingBytes_, data, taken);
        pendingBytes_ += taken;
        data += taken;
        length -= taken;
        if (pendingBytes_ < BLOCK)
            return;
        mixBlock(lanes_, pending_);
        pendingBytes_ = 0;
    }
    // Kept in locals while the blocks go by: the bytes read could alias the members.
    std::uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
    for (; length >= BLOCK; data += BLOCK, length -= BLOCK)
        mixBlock(lanes, data);
    std::copy(lanes, lanes + 4, lanes_);
    std::memcpy(pending_, data, length);
    pendingBytes_ = length;
}

std::uint64_t Checksum::value() const
{
    std::uint64_t sum = lanes_[0] ^ (lanes_[1] * 3) ^ (lanes_[2] * 5) ^ (lanes_[3] * 7);
    for (std::size_t at = 0; at < pendingBytes_; ++at)
        sum = (sum ^ static_cast<unsigned char>(pending_[at])) * 0x100000001B3;
    return sum ^ length_;
}

std::uint64_t checksum(const char* data, std::size_t length)
{
    Checksum sum;
    sum.add(data, length);
    return sum.value();
}

// Bytes of the value above `count` are dropped, so it must fit.
void putNumber(std::vector<char>& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putVarint(std::vector<char>& bytes, std::uint64_t value)
{
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02.
    for (; value >= 0x80; value >>= 7)
        bytes.push_back(static_cast<char>(value | 0x80));
    bytes.push_back(static_cast<char>(value));
}

void putText(std::vector<char>& bytes, const std::string& text, int lengthBytes)
{
    putNumber(bytes, text.size(), lengthBytes);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void putChecksum(std::vector<char>& bytes, std::size_t from)
{
    // Summed before putNumber appends, so the checksum does not cover itself.
    putNumber(bytes, checksum(bytes.data() + from, bytes.size() - from), 8);
}

}  // namespace journal_format
