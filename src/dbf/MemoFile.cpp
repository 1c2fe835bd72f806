/*
 * Works out which memo format a table uses and where its memo file lies, then turns the number in
 * a memo field into the byte span of that memo's text. readMemoLayout reads the header once, and
 * the layout it gives is what memoSpan, memoTextOffset and memoEndsBefore calculate with, so it
 * has to come first. memoSpan rejects impossible block numbers before it hands over to the reader
 * for the format. Where a function takes `reason`, an empty result comes with a Russian sentence
 * in it. No state is kept between calls.
 */
#include "dbf/MemoFile.h"

#include "dbf/FilesBeside.h"
#include "dbf/FieldKinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr unsigned char VFP_TABLE_HAS_MEMO = 0x02;  // table-flag byte 28
constexpr std::uint32_t DBASE3_BLOCK_BYTES = 512;
constexpr std::size_t BLOCK_HEADER_BYTES = 8;  // dBASE IV and FoxPro
constexpr char DBASE3_END_MARK = '\x1A';
constexpr std::array<unsigned char, 4> DBASE4_BLOCK_MARK = {0xFF, 0xFF, 0x08, 0x00};

// The memo format a version byte names, whether or not the table has a memo file.
std::optional<MemoFormat> formatOfVersion(unsigned char version)
{
    switch (version) {
    case 0x83:  // dBASE III PLUS, FoxBASE+, Clipper
    case 0x87:  // Visual Objects, dBASE III tables
        return MemoFormat::DBase3;
    case 0x7B:  // dBASE IV
    case 0x8B:  // dBASE IV, dBASE 5
    case 0x8E:  // dBASE IV with an SQL table
    case 0xCB:  // dBASE IV SQL table
        return MemoFormat::DBase4;
    case 0xF5:  // FoxPro 2.x
    case 0xFB:  // FoxBASE
    case 0x30:  // Visual FoxPro
    case 0x31:
    case 0x32:
        return MemoFormat::FoxPro;
    default:
        return std::nullopt;
    }
}

// Starts at the last byte, the highest, and shifts it up for each earlier one: 00 02 gives 0x0200,
// or 512. `count` must not exceed 4, or the high bytes would be shifted out of the 32-bit value.
std::uint32_t littleEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Here the first byte is the highest, so 00 40 gives 64. The limit of 4 bytes holds here too.
std::uint32_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::string hexByte(unsigned char value)
{
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

std::string blockName(std::uint32_t block) { return "блок " + std::to_string(block) + " мемо-файла"; }

// Exactly `bytes` at the offset; false with the reason when the file gives fewer or fails.
bool readExactly(platform::File& file, std::uint64_t offset, unsigned char* data, std::size_t bytes,
                 std::string& reason)
{
    const std::optional<std::size_t> read = file.readAt(offset, reinterpret_cast<char*>(data), bytes);
    if (!read) {
        reason = "не удалось прочитать мемо-файл: " + file.lastError();
        return false;
    }
    // Callers ask only for ranges that fit the file size measured earlier, so a short count means
    // that the file has shrunk since then.
    if (*read != bytes) {
        reason = "мемо-файл стал короче при чтении";
        return false;
    }
    return true;
}

// dBASE III text runs from the block's start to the first end mark, across blocks.
std::optional<MemoSpan> dBase3Span(platform::File& file, const MemoLayout& layout, std::uint64_t offset,
                                   std::uint32_t block, std::string& reason)
{
    // Most memos end inside their first block: the reads start small and grow.
    constexpr std::size_t LARGEST_READ = 64 * 1024;
    std::vector<unsigned char> chunk;
    std::size_t wanted = DBASE3_BLOCK_BYTES;
    std::uint64_t at = offset;
    while (at < layout.fileSize) {
        // The last read is cut to what the file still holds; otherwise readExactly would report a
        // shrunken file at every unaligned end.
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, layout.fileSize - at));
        chunk.resize(bytes);
        if (!readExactly(file, at, chunk.data(), bytes, reason))
            return std::nullopt;
        // Only the first chunk can open with a block header; later ones continue the text. The
        // size test keeps the comparison inside the chunk when fewer than 4 bytes are left in the
        // file.
        if (at == offset && bytes >= DBASE4_BLOCK_MARK.size()
            && std::equal(DBASE4_BLOCK_MARK.begin(), DBASE4_BLOCK_MARK.end(), chunk.begin())) {
            reason = blockName(block) + " начинается заголовком блока dBASE IV, а таблица - dBASE III";
            return std::nullopt;
        }
        const void* end = std::memchr(chunk.data(), DBASE3_END_MARK, bytes);
        if (end != nullptr) {
            // The length runs across chunks and leaves the mark out. With the memo at 1024 and the
            // mark at index 10 of the second chunk (at = 1536), it is 1536 + 10 - 1024 = 522. A
            // mark in the very first byte gives an empty memo.
            const std::uint64_t length =
                at + static_cast<std::size_t>(static_cast<const unsigned char*>(end) - chunk.data()) - offset;
            if (length > std::numeric_limits<std::uint32_t>::max()) {
                reason = "текст, с которого начинается " + blockName(block) + ", длиннее 4 ГиБ";
                return std::nullopt;
            }
            return MemoSpan{offset, static_cast<std::uint32_t>(length), true};
        }
        // The mark is a single byte, so chunks need no overlap. Reads go 512, 1024, 2048 and so on
        // up to 64 KiB.
        at += bytes;
        wanted = std::min(wanted * 2, LARGEST_READ);
    }
    reason = "у текста, с которого начинается " + blockName(block) + ", нет знака конца (0x1A) в мемо-файле";
    return std::nullopt;
}

// dBASE IV and FoxPro memos begin with an 8-byte block header.
std::optional<MemoSpan> headedSpan(platform::File& file, const MemoLayout& layout, std::uint64_t offset,
                                   std::uint32_t block, std::string& reason)
{
    // memoSpan has already refused offsets at or past the end of the file, so this unsigned
    // subtraction cannot wrap.
    if (layout.fileSize - offset < BLOCK_HEADER_BYTES) {
        reason = "заголовок блока " + std::to_string(block) + " выходит за конец мемо-файла";
        return std::nullopt;
    }
    std::array<unsigned char, BLOCK_HEADER_BYTES> header{};
    if (!readExactly(file, offset, header.data(), header.size(), reason))
        return std::nullopt;
    std::uint64_t length = 0;
    bool text = true;
    if (layout.format == MemoFormat::DBase4) {
        if (!std::equal(DBASE4_BLOCK_MARK.begin(), DBASE4_BLOCK_MARK.end(), header.begin())) {
            reason = "у блока " + std::to_string(block) + " нет заголовка блока dBASE IV (FF FF 08 00)";
            return std::nullopt;
        }
        const std::uint32_t stated = littleEndian(header.data() + 4, 4);
        // The stated length includes the header: 8 means an empty memo, and 20 means 12 bytes of
        // text. Anything below 8 would wrap in the subtraction that follows.
        if (stated < BLOCK_HEADER_BYTES) {
            reason = "длина в заголовке блока " + std::to_string(block) + " меньше самого заголовка";
            return std::nullopt;
        }
        length = stated - BLOCK_HEADER_BYTES;
    } else {
        const std::uint32_t type = bigEndian(header.data(), 4);
        if (type > 2) {
            reason = "у блока " + std::to_string(block) + " неизвестный тип " + std::to_string(type);
            return std::nullopt;
        }
        // Types 0 and 2 still yield a span, so that callers know where the block lies, but it is
        // marked as not text.
        text = type == 1;
        length = bigEndian(header.data() + 4, 4);
    }
    // Compared by subtraction, which the header check above keeps from wrapping. A block at 512 in
    // a file of 600 bytes can hold at most 600 - 512 - 8 = 80 bytes of data.
    if (length > layout.fileSize - offset - BLOCK_HEADER_BYTES) {
        reason = "длина блока " + std::to_string(block) + " выходит за конец мемо-файла";
        return std::nullopt;
    }
    // The cast loses nothing, as both branches take the length from a 4-byte number.
    return MemoSpan{memoTextOffset(layout, block), static_cast<std::uint32_t>(length), text};
}

}  // namespace

std::optional<MemoFormat> memoFormatOf(unsigned char version, unsigned char tableFlags)
{
    // The flag decides only for Visual FoxPro versions, whose version byte is the same with or
    // without a memo file. For other versions the version byte alone settles it.
    if (isVisualFoxPro(version) && (tableFlags & VFP_TABLE_HAS_MEMO) == 0)
        return std::nullopt;
    return formatOfVersion(version);
}

std::optional<std::string> findMemoFile(const std::string& tablePath, MemoFormat format)
{
    // findBeside tries the extension in small letters first, then its other spellings, so ".fpt"
    // wins over ".FPT" where both exist.
    return findBeside(tablePath, {format == MemoFormat::FoxPro ? ".fpt" : ".dbt"});
}

std::optional<MemoLayout> readMemoLayout(platform::File& file, unsigned char tableVersion, std::string& reason)
{
    // The table flag is not consulted here: the caller already has a memo file open, and only its
    // format matters.
    const std::optional<MemoFormat> format = formatOfVersion(tableVersion);
    if (!format) {
        reason = "у таблицы версии " + hexByte(tableVersion) + " нет мемо-файла известного вида";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> size = file.size();
    if (!size) {
        reason = "не удалось узнать размер мемо-файла: " + file.lastError();
        return std::nullopt;
    }
    if (*size < MEMO_HEADER_BYTES) {
        reason = "мемо-файл короче своего заголовка (" + std::to_string(MEMO_HEADER_BYTES) + " байт)";
        return std::nullopt;
    }
    std::array<unsigned char, MEMO_HEADER_BYTES> header{};
    if (!readExactly(file, 0, header.data(), header.size(), reason))
        return std::nullopt;
    // dBASE III keeps this fixed size. The other two formats replace it with a 2-byte number from
    // the header, so a block is at most 65535 bytes.
    std::uint32_t blockSize = DBASE3_BLOCK_BYTES;
    if (*format == MemoFormat::DBase4)
        blockSize = littleEndian(header.data() + 20, 2);
    else if (*format == MemoFormat::FoxPro)
        blockSize = bigEndian(header.data() + 6, 2);
    // With a block size of 0 every block number would lead to offset 0.
    if (blockSize == 0) {
        reason = "в заголовке мемо-файла размер блока 0";
        return std::nullopt;
    }
    return MemoLayout{*format, blockSize, *size};
}

std::optional<std::uint32_t> memoBlockNumber(std::string_view fieldBytes)
{
    if (fieldBytes.size() == 4)
        return littleEndian(reinterpret_cast<const unsigned char*>(fieldBytes.data()), 4);
    if (fieldBytes.size() != 10)
        return std::nullopt;
    const auto isPadding = [](char c) { return c == ' ' || c == '\0'; };
    const auto first = std::find_if_not(fieldBytes.begin(), fieldBytes.end(), isPadding);
    // base() turns the reverse iterator into the position just past the last byte that is not
    // padding. For "       123" the digits are the range from index 7 to index 10.
    const auto last = std::find_if_not(fieldBytes.rbegin(), fieldBytes.rend(), isPadding).base();
    std::uint64_t number = 0;
    // In a field of nothing but padding, `first` is the end and `last` the beginning, so the test
    // must be `<` and not `!=`: the loop is skipped and the number stays 0. Padding between digits
    // is refused as a non-digit.
    for (auto c = first; c < last; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    // Ten digits reach 9999999999, which fits the 64-bit sum but not a 32-bit block number;
    // 4294967295 is the largest accepted.
    if (number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

std::optional<MemoSpan> memoSpan(platform::File& file, const MemoLayout& layout, std::uint32_t block,
                                 std::string& reason)
{
    if (block == 0) {
        reason = "блок 0 - заголовок мемо-файла, а не мемо";
        return std::nullopt;
    }
    // Widened before multiplying, since a 32-bit product would wrap for blocks beyond 4 GiB.
    const std::uint64_t offset = std::uint64_t{block} * layout.blockSize;
    // Blocks may be smaller than the header: with 64-byte blocks, block 7 starts at 448 and is
    // refused, while block 8 at 512 is the first usable one.
    if (offset < MEMO_HEADER_BYTES) {
        reason = blockName(block) + " лежит внутри его заголовка";
        return std::nullopt;
    }
    if (offset >= layout.fileSize) {
        reason = blockName(block) + " лежит за его концом";
        return std::nullopt;
    }
    if (layout.format == MemoFormat::DBase3)
        return dBase3Span(file, layout, offset, block, reason);
    return headedSpan(file, layout, offset, block, reason);
}

std::uint64_t memoTextOffset(const MemoLayout& layout, std::uint32_t block)
{
    // With 64-byte blocks, the text of block 8 begins at 512 + 8 = 520 in a dBASE IV or FoxPro
    // file.
    return std::uint64_t{block} * layout.blockSize + (layout.format == MemoFormat::DBase3 ? 0 : BLOCK_HEADER_BYTES);
}

bool memoEndsBefore(const MemoSpan& span, std::uint32_t nextBlock, const MemoLayout& layout)
{
    // Ending exactly where the next block begins still counts as before it. With 64-byte blocks, a
    // span at 520 of 56 bytes ends at 576, the start of block 9, and passes; 57 bytes would not.
    return span.offset + span.length <= std::uint64_t{nextBlock} * layout.blockSize;
}
