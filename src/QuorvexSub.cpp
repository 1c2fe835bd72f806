#include "QuorvexSub.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JobSettings.h"
#include "Text.h"
#include "platform/Platform.h"
#include "platform/posix/TableFile.h"

namespace {

using Conversion = std::size_t (*)(const char* source, char* destination, std::size_t limit);

// The converted text of the argument up to its first NUL and without its trailing blanks, then
// a NUL and blanks; when it does not fit, as much of it as fits and no NUL. Returns the length
// of the converted text.
std::size_t convertText(Conversion convert, std::string_view text, std::span<char> result)
{
    text = withoutTrailingBlanks(text);
    const std::size_t length = convert(text.data(), result.data(), std::min(text.size(), result.size()));
    if (length < result.size()) {
        result[length] = '\0';
        std::memset(result.data() + length + 1, ' ', result.size() - length - 1);
    }
    return length;
}

constexpr std::size_t FILE_HEADER_BYTES = 32;
constexpr std::size_t DESCRIPTOR_BYTES = 32;

// The table as the DBF layer read it agrees with itself and with the file.
bool isSound(const platform::TableFile& table)
{
    const DBFInfo& info = *table.handle();
    if (info.nHeaderLength < static_cast<int>(FILE_HEADER_BYTES) || info.nFields < 0 || info.nRecords < 0)
        return false;
    const std::uint64_t headerLength = static_cast<std::uint64_t>(info.nHeaderLength);
    if (FILE_HEADER_BYTES + DESCRIPTOR_BYTES * static_cast<std::uint64_t>(info.nFields) > headerLength)
        return false;
    std::int64_t widths = 1;  // the deletion mark
    for (int field = 0; field < info.nFields; ++field) {
        if (info.panFieldSize[field] < 0)
            return false;
        widths += info.panFieldSize[field];
    }
    if (widths != info.nRecordLength)
        return false;
    // The layer drops the count's top bit; a count it cannot hold would be rewritten at close.
    if (table.storedRecordCount() != static_cast<std::uint32_t>(info.nRecords))
        return false;
    return headerLength + static_cast<std::uint64_t>(info.nRecords) * static_cast<std::uint64_t>(info.nRecordLength)
           <= table.fileSize();
}

bool isVisualFoxPro(unsigned char version) { return version >= 0x30 && version <= 0x32; }

constexpr unsigned char FIELD_FLAG_SYSTEM = 0x01;
constexpr unsigned char FIELD_FLAG_BINARY = 0x04;
constexpr int MEMO_BLOCK_NUMBER_WIDTH = 10;

// Text fields are told by their type letter; fields of binary data are never text.
bool isTextField(DBFHandle handle, int field, bool visualFoxPro)
{
    int width = 0;
    DBFGetFieldInfo(handle, field, nullptr, &width, nullptr);
    switch (DBFGetNativeFieldType(handle, field)) {
    case 'N': case 'F': case 'D':
    case 'I': case 'Y': case 'T': case '@': case 'O': case '+': case '0': case 'Q': case 'V': case 'W':
        return false;
    case 'M': case 'G': case 'P': case 'B':
        if (width != MEMO_BLOCK_NUMBER_WIDTH)  // not a block number in ASCII
            return false;
        break;
    default:
        break;
    }
    if (visualFoxPro) {
        const auto flags = static_cast<unsigned char>(handle->pszHeader[field * DESCRIPTOR_BYTES + 18]);
        if ((flags & (FIELD_FLAG_SYSTEM | FIELD_FLAG_BINARY)) != 0)
            return false;
    }
    return true;
}

using Recoding = std::size_t (*)(std::string_view text, std::span<char> result);

struct TextField {
    std::size_t offset;  // in the record
    std::size_t width;
};

// One field's value as the DBF layer gives it (up to its first NUL, without leading and trailing
// blanks), recoded into the field: written from its start and blank-filled. The cut at the NUL
// is left to the conversion; the blanks before the NUL end up as fill either way.
void recodeValue(const char* stored, const TextField& field, char* record, Recoding recode)
{
    std::string_view text(stored + field.offset, field.width);
    text = withoutLeadingBlanks(text);
    const std::span<char> target(record + field.offset, field.width);
    const std::size_t length = recode(text, target);
    if (length < target.size())
        target[length] = ' ';
}

// Every text field of every record; each record is read once, recoded whole and written back
// once. False when a read or write of the file failed.
bool recodeRecords(platform::TableFile& table, const std::vector<TextField>& textFields, bool dosToWindows)
{
    const Recoding recode = dosToWindows ? OEM2ANSI : ANSI2OEM;
    const DBFHandle handle = table.handle();
    const int records = DBFGetRecordCount(handle);
    std::vector<char> record(static_cast<std::size_t>(handle->nRecordLength));
    for (int r = 0; r < records; ++r) {
        const char* stored = DBFReadTuple(handle, r);
        if (stored == nullptr)
            return false;
        std::memcpy(record.data(), stored, record.size());
        for (const TextField& field : textFields)
            recodeValue(stored, field, record.data(), recode);
        if (!DBFWriteTuple(handle, r, record.data()) || !table.healthy())
            return false;
    }
    return true;
}

}  // namespace

std::size_t ANSI2OEM(std::string_view text, std::span<char> result)
{
    return convertText(platform::charToOem, text, result);
}

std::size_t OEM2ANSI(std::string_view text, std::span<char> result)
{
    return convertText(platform::oemToChar, text, result);
}

int QUORVEXSUB(const std::string& path, bool dosToWindows)
{
    platform::TableFile table(path);
    if (table.handle() == nullptr || !isSound(table))
        return OpenFailed;
    const DBFHandle handle = table.handle();

    const int fields = DBFGetFieldCount(handle);
    if (fields == 0)
        return NothingToRecode;
    std::vector<TextField> textFields;
    textFields.reserve(static_cast<std::size_t>(fields));
    const bool visualFoxPro = isVisualFoxPro(table.version());
    for (int field = 0; field < fields; ++field) {
        if (isTextField(handle, field, visualFoxPro))
            textFields.push_back({static_cast<std::size_t>(handle->panFieldOffset[field]),
                                  static_cast<std::size_t>(handle->panFieldSize[field])});
    }
    if (textFields.empty() || DBFGetRecordCount(handle) == 0)
        return NothingToRecode;

    const bool recoded = recodeRecords(table, textFields, dosToWindows);
    const bool closed = table.close();
    return recoded && closed ? Recoded : IoFailed;
}

RecodeOptions recodeOptions;
RecodeDetails recodeDetails;
