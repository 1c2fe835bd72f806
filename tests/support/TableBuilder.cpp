/*
 * Turns a described table into its file bytes: a 32-byte header, one 32-byte descriptor per field,
 * an end mark, then the records. Lengths and counts are worked out from the fields and rows unless
 * the layout overrides them, which lets a test write a header that contradicts its contents.
 * Another function derives the layout expected after a recoding, so both sides of a comparison go
 * through the same writer.
 */
#include "TableBuilder.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace {

// Overwrites bytes already there, so the text must reach at least to at + count.
void putLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string descriptor(const FieldLayout& field)
{
    std::string bytes(32, '\0');
    // At most ten characters are kept, which leaves byte 10 as the closing zero.
    bytes.replace(0, std::min<std::size_t>(field.name.size(), 10), field.name.substr(0, 10));
    bytes[11] = field.type;
    bytes[16] = static_cast<char>(field.width & 0xFF);
    // A width of 300 is stored as 0x2C in byte 16 and 1 in byte 17, and the decimals are then not
    // written.
    bytes[17] = static_cast<char>(field.width > 255 ? field.width >> 8 : field.decimals);
    bytes[18] = static_cast<char>(field.flags);
    return bytes;
}

}  // namespace

std::string tableBytes(const TableLayout& table)
{
    std::string descriptors;
    // Starts at one for the deletion mark in front of each record.
    int widths = 1;
    for (const FieldLayout& field : table.fields) {
        descriptors += descriptor(field);
        widths += field.width;
    }
    descriptors += '\r';
    descriptors += table.headerTail;

    std::string bytes(32, '\0');
    bytes[0] = static_cast<char>(table.version);
    bytes[1] = static_cast<char>(table.year);
    bytes[2] = static_cast<char>(table.month);
    bytes[3] = static_cast<char>(table.day);
    putLittleEndian(bytes, 4, table.recordCount.value_or(static_cast<std::uint32_t>(table.rows.size())), 4);
    // One field with no header tail gives 32 + 32 + 1 = 65.
    putLittleEndian(bytes, 8,
                    static_cast<std::uint64_t>(table.headerLength.value_or(32 + static_cast<int>(descriptors.size()))),
                    2);
    putLittleEndian(bytes, 10, static_cast<std::uint64_t>(table.recordLength.value_or(widths)), 2);
    bytes[28] = static_cast<char>(table.tableFlags);
    bytes[29] = static_cast<char>(table.languageDriver);
    bytes += descriptors;

    for (const RecordValues& row : table.rows) {
        if (row.values.size() != table.fields.size())
            throw std::invalid_argument("a row needs one value per field");
        bytes += row.deleted ? '*' : ' ';
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            const auto width = static_cast<std::size_t>(table.fields[i].width);
            if (row.values[i].size() > width)
                throw std::invalid_argument("a value is wider than its field");
            bytes += row.values[i];
            // Values are padded on the right, so a number that should be right-aligned must bring
            // its own leading blanks.
            bytes.append(width - row.values[i].size(), ' ');
        }
    }
    return bytes + table.afterRecords;
}

TableLayout recoded(TableLayout table, std::vector<RecordValues> rows, bool dosToWindows)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* today = std::localtime(&now);
    // tm_year counts from 1900, as the layout does, while tm_mon counts from zero.
    table.year = static_cast<unsigned char>(today->tm_year);
    table.month = static_cast<unsigned char>(today->tm_mon + 1);
    table.day = static_cast<unsigned char>(today->tm_mday);
    const bool foxPro = (table.version >= 0x30 && table.version <= 0x32) || table.version == 0xF5
                        || table.version == 0xFB;
    // Other marks stay as they are. Going back from 0xC9 depends on the version: 0x26 for the
    // FoxPro ones, 0x65 for the rest.
    if (dosToWindows && (table.languageDriver == 0x26 || table.languageDriver == 0x65))
        table.languageDriver = 0xC9;
    else if (!dosToWindows && table.languageDriver == 0xC9)
        table.languageDriver = foxPro ? 0x26 : 0x65;
    table.rows = std::move(rows);
    return table;
}

TableLayout oneRecordTable(char type, int width, const std::string& value)
{
    TableLayout table;
    table.fields = {{"VALUE", type, width}};
    table.rows = {{{value}}};
    return table;
}
