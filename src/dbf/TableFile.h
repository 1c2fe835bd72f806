// A dBASE table's structure, read through the DBF layer from a file opened for update, and
// checked against the file before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

// A byte range of every record.
struct FieldSpan {
    std::size_t offset;  // in the record, the deletion mark being byte 0
    std::size_t width;
};

// A field that points into the memo file.
struct MemoPointerField {
    FieldSpan span;
    bool text;  // its memos are text; binary ones are never touched
};

constexpr std::size_t TABLE_HEADER_BYTES = 32;
constexpr std::size_t LANGUAGE_DRIVER_BYTE = 29;

struct TableStructure {
    unsigned char header[TABLE_HEADER_BYTES] = {};
    std::uint32_t records = 0;
    std::uint64_t headerLength = 0;
    std::uint64_t recordLength = 0;
    std::uint64_t fileSize = 0;
    int fieldCount = 0;
    std::vector<FieldSpan> textFields;
    std::vector<MemoPointerField> memoFields;

    unsigned char version() const { return header[0]; }
    unsigned char languageDriver() const { return header[LANGUAGE_DRIVER_BYTE]; }
    std::uint64_t recordsEnd() const { return headerLength + records * recordLength; }
};

enum class StructureStatus { Sound, Refused, Unsound, ReadFailed };

// Reads the structure of the open table through the DBF layer. Sound when the header is at least
// 32 bytes, the descriptors end inside it, the field widths plus one equal the record length (with
// the 16-bit widths of character fields where the one-byte widths do not add up), and the records
// fit in the file. `reason` says why not.
StructureStatus readTableStructure(platform::File& file, TableStructure& structure, std::string& reason);
