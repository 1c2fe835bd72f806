// Memo files (.dbt of dBASE III and IV, .fpt of FoxPro) described memo by memo, and their bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbf/MemoFile.h"

struct MemoEntry {
    std::string data;                    // the memo's text or binary bytes
    std::uint32_t type = 1;              // FoxPro block type: 1 text, 0 picture, 2 object
    std::uint32_t freeBlocksBefore = 0;  // unused blocks between the previous memo and this one
    bool endMark = true;                 // dBASE III: 1A 1A behind the text
};

struct MemoFileLayout {
    MemoFormat format = MemoFormat::FoxPro;
    std::uint32_t blockSize = 64;  // dBASE III always has 512
    std::vector<MemoEntry> memos;
    std::string freeSpace = "free ";        // repeated through unused blocks
    char fill = '\0';                       // the rest of a memo's last block
    bool padLastBlock = true;               // the file ends with the last memo's block, not its data
    std::string tableName = "TABLE";        // dBASE IV header bytes 8-15
    std::optional<std::uint32_t> nextFree;  // header value when it differs from the block after the last
};

struct MemoFileBytes {
    std::string bytes;
    std::vector<std::uint32_t> blocks;  // the block each memo starts at, in order
};

MemoFileBytes memoFileBytes(const MemoFileLayout& memo);

// A memo field's block number as dBASE and FoxPro write it: 10 digits, right-aligned; and as
// Visual FoxPro writes it: 4 bytes, little-endian.
std::string memoField(std::uint32_t block);
std::string binaryMemoField(std::uint32_t block);
