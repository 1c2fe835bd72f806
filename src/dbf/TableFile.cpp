// The DBF layer reads the table's header through hooks over the open file; it never writes.
#include "dbf/TableFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <shapefil.h>

#include "dbf/FieldKinds.h"

namespace {

constexpr std::size_t DESCRIPTOR_BYTES = 32;

// The file the DBF layer reads, handed to it by its open hook.
struct HookedFile {
    // Borrowed: closing the layer's handle leaves it open.
    platform::File* file = nullptr;
    // readAt takes an explicit offset, so the place that the layer seeks to and reads from is kept
    // here.
    std::uint64_t position = 0;
    bool handedOut = false;
    // Set by the hooks and not cleared by them; it later tells a failed read from a file that the
    // layer turned down.
    bool failed = false;
};

// The file DBFOpenLL opens on this thread.
thread_local HookedFile* opening = nullptr;

// The layer's opaque handle is really the HookedFile pointer that openHook returned, so the hooks
// may be called only with that handle.
HookedFile& hooked(SAFile file) { return *reinterpret_cast<HookedFile*>(file); }

SAFile openHook(const char*, const char* access)
{
    // The layer's look-up of a code-page file beside the table ("r") finds nothing here.
    if (std::strcmp(access, "r") == 0 || opening == nullptr || opening->handedOut)
        return nullptr;
    // Handed out once per opening, because a second handle would share the same position.
    opening->handedOut = true;
    return reinterpret_cast<SAFile>(opening);
}

SAOffset readHook(void* data, SAOffset size, SAOffset count, SAFile file)
{
    HookedFile& f = hooked(file);
    std::size_t total = 0;
    // A size of 0 reads nothing and is no failure, and returning here also keeps the division
    // below from dividing by 0. A product too large for size_t is a failure.
    if (size == 0 || __builtin_mul_overflow(size, count, &total)) {
        f.failed = size != 0;
        return 0;
    }
    const std::optional<std::size_t> got = f.file->readAt(f.position, static_cast<char*>(data), total);
    if (!got || *got < total)
        f.failed = true;
    const std::size_t done = got.value_or(0);
    f.position += done;
    // Like fread, this counts whole elements, while the position moves by the bytes actually read.
    return done / size;
}

SAOffset writeHook(void*, SAOffset, SAOffset, SAFile file)
{
    hooked(file).failed = true;  // never asked for: the layer only reads here
    return 0;
}

SAOffset seekHook(SAFile file, SAOffset offset, int whence)
{
    HookedFile& f = hooked(file);
    // Only absolute seeks are supported; any other kind is recorded as a failure and answered with
    // -1.
    if (whence != SEEK_SET) {
        f.failed = true;
        return static_cast<SAOffset>(-1);
    }
    f.position = offset;
    return 0;
}

SAOffset tellHook(SAFile file) { return hooked(file).position; }
int flushHook(SAFile) { return 0; }
int closeHook(SAFile) { return 0; }  // the file stays open: its owner closes it
// The hook receives no file handle, so the failure is noted through `opening`. Messages that come
// after the opening are dropped.
void errorHook(const char*)
{
    if (opening != nullptr)
        opening->failed = true;
}

struct DbfCloser {
    void operator()(DBFHandle handle) const { DBFClose(handle); }
};
using DbfTable = std::unique_ptr<DBFInfo, DbfCloser>;

DbfTable openThroughLayer(HookedFile& file)
{
    SAHooks hooks;
    // Fills in the hooks that are not replaced below, so none is left uninitialised.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openHook;
    hooks.FRead = readHook;
    hooks.FWrite = writeHook;
    hooks.FSeek = seekHook;
    hooks.FTell = tellHook;
    hooks.FFlush = flushHook;
    hooks.FClose = closeHook;
    hooks.Error = errorHook;
    // Set just for the call: openHook and errorHook find the file through it, and the name
    // "table.dbf" is never looked up.
    opening = &file;
    DbfTable table(DBFOpenLL("table.dbf", "rb", &hooks));
    opening = nullptr;
    return table;
}

// Types whose bytes are not offered as text. The set also takes in N, F and D, which dBASE stores
// as ASCII digits.
bool isBinaryType(char type)
{
    switch (type) {
    case 'N':
    case 'F':
    case 'D':
    case 'I':
    case 'Y':
    case 'T':
    case '@':
    case 'O':
    case '+':
    case '0':
    case 'Q':
    case 'V':
    case 'W':
        return true;
    default:
        return false;
    }
}

// B is a double in Visual FoxPro and a memo pointer in dBASE; either way its bytes are not text.
bool isMemoType(char type) { return type == 'M' || type == 'G' || type == 'P' || type == 'B'; }

// The widths as the descriptors give them: byte 16, or bytes 16 and 17 for character fields.
std::vector<std::size_t> widthsOf(const DBFInfo& info, bool wideCharacterFields)
{
    std::vector<std::size_t> widths;
    for (int field = 0; field < info.nFields; ++field) {
        const auto* descriptor = reinterpret_cast<const unsigned char*>(info.pszHeader + field * DESCRIPTOR_BYTES);
        std::size_t width = descriptor[16];
        // Byte 17 is then the high byte of the width: 0x2C and 0x01 give 44 + 256 = 300.
        if (wideCharacterFields && descriptor[11] == 'C')
            width += std::size_t{descriptor[17]} << 8;
        widths.push_back(width);
    }
    return widths;
}

bool addsUp(const std::vector<std::size_t>& widths, std::uint64_t recordLength)
{
    std::uint64_t total = 1;  // the deletion mark
    for (std::size_t width : widths)
        total += width;
    return total == recordLength;
}

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    // The top byte is cast before the shift, because as an int a value of 0x80 or more would run
    // into the sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

StructureStatus readTableStructure(platform::File& file, TableStructure& structure, std::string& reason)
{
    structure = TableStructure{};
    const std::optional<std::uint64_t> size = file.size();
    const std::optional<std::size_t> got =
        file.readAt(0, reinterpret_cast<char*>(structure.header), TABLE_HEADER_BYTES);
    if (!size || !got) {
        reason = file.lastError();
        return StructureStatus::ReadFailed;
    }
    structure.fileSize = *size;
    if (*got < TABLE_HEADER_BYTES) {
        reason = "файл короче заголовка таблицы";
        return StructureStatus::Unsound;
    }

    // Declared before the table so that it outlives it: closing the table still passes this object
    // to the hooks.
    HookedFile hookedFile{&file};
    const DbfTable table = openThroughLayer(hookedFile);
    if (!table) {
        reason = hookedFile.failed ? "заголовок таблицы не прочитан" : "файл не является таблицей dBASE";
        return hookedFile.failed ? StructureStatus::ReadFailed : StructureStatus::Refused;
    }
    const DBFInfo& info = *table;
    // Taken from the raw header as an unsigned 32-bit number and not from the layer's own count.
    structure.records = littleEndian32(structure.header + 4);
    structure.headerLength = static_cast<std::uint64_t>(info.nHeaderLength);
    structure.recordLength = static_cast<std::uint64_t>(info.nRecordLength);
    structure.fieldCount = info.nFields;

    // Set ahead for all the checks below and cleared once they pass.
    reason = "структура таблицы не согласуется с файлом";
    if (info.nFields < 0 || structure.headerLength < TABLE_HEADER_BYTES
        || TABLE_HEADER_BYTES + DESCRIPTOR_BYTES * static_cast<std::uint64_t>(info.nFields) > structure.headerLength)
        return StructureStatus::Unsound;
    // One-byte widths come first, since byte 17 may hold something other than a width. A single
    // character field with bytes 44 and 1 gives 1 + 44 = 45, then 1 + 300 = 301; the reading that
    // equals the record length is used.
    std::vector<std::size_t> widths = widthsOf(info, false);
    if (!addsUp(widths, structure.recordLength)) {
        widths = widthsOf(info, true);
        if (!addsUp(widths, structure.recordLength))
            return StructureStatus::Unsound;
    }
    // Bytes after the last record are allowed, such as an end-of-file mark.
    if (structure.recordsEnd() > structure.fileSize)
        return StructureStatus::Unsound;
    reason.clear();

    const bool visualFoxPro = isVisualFoxPro(structure.version());
    std::size_t offset = 1;
    for (int field = 0; field < info.nFields; ++field) {
        const auto* descriptor = reinterpret_cast<const unsigned char*>(info.pszHeader + field * DESCRIPTOR_BYTES);
        const char type = static_cast<char>(descriptor[11]);
        const unsigned char flags = descriptor[18];
        const FieldSpan span{offset, widths[static_cast<std::size_t>(field)]};
        // Moved on before any `continue`, so skipped fields still count: widths 10, 5 and 8 give
        // offsets 1, 11 and 16.
        offset += span.width;
        const MemoFieldKind memo = memoFieldKind(type, static_cast<int>(span.width), flags, structure.version());
        if (memo != MemoFieldKind::None)
            structure.memoFields.push_back({span, memo == MemoFieldKind::Text});
        // A memo field holds a block number: its digits never change, and a NUL in it is padding.
        if (isBinaryType(type) || isMemoType(type))
            continue;
        // In Visual FoxPro even a character field may be flagged as system or binary, and then its
        // bytes are not text.
        if (visualFoxPro && (flags & (dbf::FIELD_FLAG_SYSTEM | dbf::FIELD_FLAG_BINARY)) != 0)
            continue;
        structure.textFields.push_back(span);
    }
    return StructureStatus::Sound;
}
