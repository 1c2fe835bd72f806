// Memo files beside dBASE and FoxPro tables: which table has one, where it is, how its blocks
// are laid out and where the text of each block lies. Nothing here writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

// dBASE III .dbt: 512-byte blocks, the text ended by 0x1A.
// dBASE IV .dbt: block size in header bytes 20-21 (little-endian); each memo starts with
// FF FF 08 00 and a 4-byte little-endian length that counts those 8 bytes.
// FoxPro .fpt: block size in header bytes 6-7 (big-endian); each memo starts with a 4-byte
// block type (1 text, 0 picture, 2 object) and a 4-byte length of the data, both big-endian.
enum class MemoFormat { DBase3, DBase4, FoxPro };

// The memo format of a table with this version byte (header byte 0) and table-flag byte (header
// byte 28); nothing when the version says the table keeps no memo file of a handled kind.
std::optional<MemoFormat> memoFormatOf(unsigned char version, unsigned char tableFlags);

// The memo file beside the table: the table's name without its extension, then ".fpt" for
// FoxPro or ".dbt" for dBASE, in any letter case; nothing when there is none.
std::optional<std::string> findMemoFile(const std::string& tablePath, MemoFormat format);

// The memo file's header occupies its first 512 bytes in every format.
constexpr std::uint32_t MEMO_HEADER_BYTES = 512;

struct MemoLayout {
    MemoFormat format;
    std::uint32_t blockSize;
    std::uint64_t fileSize;
};

// The layout of the memo file of a table with this version byte, from its header. Nothing, with
// the reason in words, when the version has no memo file or the file is no sound memo file of
// its kind.
std::optional<MemoLayout> readMemoLayout(platform::File& file, unsigned char tableVersion, std::string& reason);

// The block number a memo field holds: 10 ASCII digits padded with blanks or NULs on either side
// (nothing but padding: 0, no memo), or Visual FoxPro's 4-byte little-endian number. Nothing
// when the bytes hold no block number.
std::optional<std::uint32_t> memoBlockNumber(std::string_view fieldBytes);

// The text bytes of one memo in the memo file. `text` is false for FoxPro picture and object
// blocks (types 0 and 2), whose bytes are never recoded.
struct MemoSpan {
    std::uint64_t offset;
    std::uint32_t length;
    bool text;
};

// Where the memo that starts at the block lies. Nothing, with the reason in words, when block
// and file disagree: block 0 or a block inside the header, a block or a length past the end of
// the file, a block header unlike the format's, dBASE III text with no end mark in the file.
std::optional<MemoSpan> memoSpan(platform::File& file, const MemoLayout& layout, std::uint32_t block,
                                 std::string& reason);

// Where the text of the memo that starts at the block begins: behind its block header where the
// format has one.
std::uint64_t memoTextOffset(const MemoLayout& layout, std::uint32_t block);

// Whether the memo's text ends before the next block pointed at begins, so that recoding it never
// reaches into another memo's header or text.
bool memoEndsBefore(const MemoSpan& span, std::uint32_t nextBlock, const MemoLayout& layout);
