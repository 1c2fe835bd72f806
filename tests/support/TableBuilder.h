// dBASE tables described field by field and record by record, and their bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FieldLayout {
    std::string name;
    char type = 'C';
    int width = 1;  // above 255 the high byte goes to descriptor byte 17
    int decimals = 0;
    unsigned char flags = 0;  // descriptor byte 18
};

struct RecordValues {
    std::vector<std::string> values;  // one per field, blank-padded to its width
    bool deleted = false;
};

struct TableLayout {
    unsigned char version = 0x03;
    unsigned char year = 123, month = 4, day = 5;  // since 1900
    unsigned char tableFlags = 0;                  // header byte 28 (Visual FoxPro: 0x02, a memo file)
    unsigned char languageDriver = 0x65;
    std::vector<FieldLayout> fields;
    std::vector<RecordValues> rows;
    std::string headerTail;             // behind the descriptors' end mark, inside the header
    std::string afterRecords = "\x1A";  // behind the last record
    // Header values that differ from what the rest says.
    std::optional<std::uint32_t> recordCount;
    std::optional<int> headerLength;
    std::optional<int> recordLength;
};

std::string tableBytes(const TableLayout& table);

// The same table as a recoding leaves it: new rows, today's date, the code-page mark naming the
// target page where it named the source.
TableLayout recoded(TableLayout table, std::vector<RecordValues> rows, bool dosToWindows = true);

// A table of one field, VALUE, of that type and width, and one record holding the value.
TableLayout oneRecordTable(char type, int width, const std::string& value);
