/*
 * Turns a description of a memo file into its bytes: the header's blocks first, then each memo at
 * a block boundary, with unused blocks between them where asked for. memoFileBytes takes each
 * memo's own bytes from memoBytes, pads them to whole blocks and notes where they start. The
 * header is filled in last, when the next free block is known. The field functions write such a
 * block number as a table's record holds it.
 */
#include "MemoBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace {

void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (count - 1 - i))) & 0xFF);
}

// A memo as it stands from its first block on: block header, data and end mark.
std::string memoBytes(MemoFormat format, const MemoEntry& memo)
{
    std::string bytes(8, '\0');
    switch (format) {
    case MemoFormat::DBase3:
        // This format has no block header, so the eight bytes prepared above are not used.
        return memo.data + (memo.endMark ? "\x1A\x1A" : "");
    case MemoFormat::DBase4:
        // The length is given because the literal holds a zero byte, at which it would otherwise
        // be cut to three bytes.
        bytes.replace(0, 4, "\xFF\xFF\x08\x00", 4);
        // The length stored here includes the 8-byte block header, so 5 bytes of data are written
        // as 13; the FoxPro case below stores 5.
        putLittleEndian(bytes, 4, static_cast<std::uint32_t>(8 + memo.data.size()), 4);
        break;
    case MemoFormat::FoxPro:
        putBigEndian(bytes, 0, memo.type, 4);
        putBigEndian(bytes, 4, static_cast<std::uint32_t>(memo.data.size()), 4);
        break;
    }
    return bytes + memo.data;
}

std::string repeated(const std::string& pattern, std::size_t length)
{
    std::string bytes;
    // An empty pattern would never reach the length; it skips the loop, and resize then gives zero
    // bytes alone.
    while (!pattern.empty() && bytes.size() < length)
        bytes += pattern;
    bytes.resize(length, '\0');
    return bytes;
}

}  // namespace

MemoFileBytes memoFileBytes(const MemoFileLayout& memo)
{
    const std::uint32_t blockSize = memo.format == MemoFormat::DBase3 ? 512 : memo.blockSize;
    if (blockSize == 0)
        throw std::invalid_argument("a memo file needs a block size");
    // Rounds up to whole blocks, with one as the least: with 64-byte blocks, 65 bytes take 2 and
    // an empty memo still takes 1.
    const auto blocksFor = [blockSize](std::size_t bytes) {
        return static_cast<std::uint32_t>(std::max<std::size_t>(1, (bytes + blockSize - 1) / blockSize));
    };

    MemoFileBytes file;
    std::uint32_t next = blocksFor(MEMO_HEADER_BYTES);
    file.bytes.assign(std::size_t{next} * blockSize, '\0');
    // At the start of each round the file is exactly `next` blocks long. If next is 8 with 64-byte
    // blocks, a FoxPro memo of 100 data bytes has 108 with its header, so it starts at block 8 and
    // next becomes 10.
    for (const MemoEntry& entry : memo.memos) {
        file.bytes += repeated(memo.freeSpace, std::size_t{entry.freeBlocksBefore} * blockSize);
        next += entry.freeBlocksBefore;
        const std::string bytes = memoBytes(memo.format, entry);
        file.blocks.push_back(next);
        next += blocksFor(bytes.size());
        file.bytes += bytes;
        file.bytes.resize(std::size_t{next} * blockSize, memo.fill);
    }
    // Cuts the padding behind the last memo. `next` stays as it is, so the header still names the
    // block after the full last one.
    if (!memo.padLastBlock && !memo.memos.empty()) {
        const std::string last = memoBytes(memo.format, memo.memos.back());
        file.bytes.resize(std::size_t{file.blocks.back()} * blockSize + last.size());
    }

    const std::uint32_t nextFree = memo.nextFree.value_or(next);
    switch (memo.format) {
    case MemoFormat::DBase3:
        putLittleEndian(file.bytes, 0, nextFree, 4);
        file.bytes[16] = '\x03';
        break;
    case MemoFormat::DBase4:
        putLittleEndian(file.bytes, 0, nextFree, 4);
        // Puts in as many bytes as it takes out, so nothing behind the name moves. A longer name
        // is cut to 8 bytes, and a shorter one leaves zeros after it.
        file.bytes.replace(8, std::min<std::size_t>(memo.tableName.size(), 8), memo.tableName.substr(0, 8));
        putLittleEndian(file.bytes, 20, blockSize, 2);
        break;
    case MemoFormat::FoxPro:
        putBigEndian(file.bytes, 0, nextFree, 4);
        putBigEndian(file.bytes, 6, blockSize, 2);
        break;
    }
    return file;
}

std::string memoField(std::uint32_t block)
{
    const std::string digits = std::to_string(block);
    // Block 42 becomes eight spaces and "42". The largest 32-bit number has 10 digits, so none is
    // too wide.
    return std::string(10 - std::min<std::size_t>(digits.size(), 10), ' ') + digits;
}

std::string binaryMemoField(std::uint32_t block)
{
    std::string bytes(4, '\0');
    putLittleEndian(bytes, 0, block, 4);
    return bytes;
}
