#include "QuorvexSub.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JobSettings.h"
#include "Text.h"
#include "platform/Platform.h"

namespace {

using Conversion = void (*)(const char* source, char* destination);

// The routine's value buffer: the recoded value, its NUL and blanks.
constexpr std::size_t VALUE_LENGTH = 512;
char valueBuffer[VALUE_LENGTH];

// The most that one conversion call takes. Values of the DBF layer are at most 255 bytes, so
// each of them is converted in one call.
constexpr std::size_t CONVERSION_CHUNK = 512;

void convertText(Conversion convert, std::string_view text, std::span<char> result)
{
    text = withoutTrailingBlanks(text);
    text = text.substr(0, text.find('\0'));
    const std::size_t length = std::min(text.size(), result.size());

    char source[CONVERSION_CHUNK + 1];
    char converted[CONVERSION_CHUNK + 1];
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(CONVERSION_CHUNK, length - done);
        std::memcpy(source, text.data() + done, n);
        source[n] = '\0';
        if (done + n < result.size()) {
            convert(source, result.data() + done);  // the text and its NUL fit
        } else {
            convert(source, converted);
            std::memcpy(result.data() + done, converted, n);
        }
        done += n;
    } while (done < length);

    if (length < result.size())
        std::memset(result.data() + length + 1, ' ', result.size() - length - 1);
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

// Every text field of every record, in ascending field order within the record; false when a
// read or write of the file failed.
bool recodeRecords(platform::TableFile& table, const std::vector<int>& textFields, bool dosToWindows)
{
    const DBFHandle handle = table.handle();
    const int records = DBFGetRecordCount(handle);
    for (int record = 0; record < records; ++record) {
        for (const int field : textFields) {
            const char* value = DBFReadStringAttribute(handle, record, field);
            if (value == nullptr)
                return false;
            value += std::strspn(value, " ");
            if (dosToWindows)
                OEM2ANSI(value, valueBuffer);
            else
                ANSI2OEM(value, valueBuffer);
            if (!DBFWriteAttributeDirectly(handle, record, field, valueBuffer))
                return false;
        }
        if (!table.healthy())
            return false;
    }
    return true;
}

}  // namespace

void ANSI2OEM(std::string_view text, std::span<char> result) { convertText(platform::charToOem, text, result); }

void OEM2ANSI(std::string_view text, std::span<char> result) { convertText(platform::oemToChar, text, result); }

int QUORVEXSUB(const std::string& path, bool dosToWindows)
{
    platform::TableFile table(path);
    if (table.handle() == nullptr || !isSound(table))
        return OpenFailed;
    const DBFHandle handle = table.handle();

    const int fields = DBFGetFieldCount(handle);
    if (fields == 0)
        return NothingToRecode;
    std::vector<int> textFields;
    textFields.reserve(static_cast<std::size_t>(fields));
    const bool visualFoxPro = isVisualFoxPro(table.version());
    for (int field = 0; field < fields; ++field) {
        if (isTextField(handle, field, visualFoxPro))
            textFields.push_back(field);
    }
    if (textFields.empty() || DBFGetRecordCount(handle) == 0)
        return NothingToRecode;

    const bool recoded = recodeRecords(table, textFields, dosToWindows);
    const bool closed = table.close();
    return recoded && closed ? Recoded : IoFailed;
}
