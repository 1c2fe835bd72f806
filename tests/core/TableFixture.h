// dBASE tables written byte by byte into a temporary folder of their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct FieldSpec {
    std::string name;
    char type = 'C';
    int width = 1;  // above 255 the high byte goes to descriptor byte 17
    int decimals = 0;
    unsigned char flags = 0;  // descriptor byte 18
};

struct RowSpec {
    std::vector<std::string> values;  // one per field, blank-padded to its width
    bool deleted = false;
};

struct TableSpec {
    unsigned char version = 0x03;
    unsigned char year = 123, month = 4, day = 5;  // since 1900
    unsigned char languageDriver = 0x65;
    std::vector<FieldSpec> fields;
    std::vector<RowSpec> rows;
    std::string headerTail;              // behind the descriptors' end mark, inside the header
    std::string afterRecords = "\x1A";   // behind the last record
    // Header values that differ from what the rest says.
    std::optional<std::uint32_t> recordCount;
    std::optional<int> headerLength;
    std::optional<int> recordLength;
};

std::string tableBytes(const TableSpec& table);

// The same table as a recoding leaves it: new rows, the date 95-7-26.
TableSpec recoded(TableSpec table, std::vector<RowSpec> rows);

// The time of last change that TempFolder::write gives a file.
constexpr timespec WRITTEN_AT{946684800, 0};

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes the file and dates it back, so that any later write shows in its time of change.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const TableSpec& table) const { return write(name, tableBytes(table)); }

private:
    std::string path_;
};

std::string fileBytes(const std::string& path);
timespec modificationTime(const std::string& path);
bool operator==(const timespec& a, const timespec& b);
