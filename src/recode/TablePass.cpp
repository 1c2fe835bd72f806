/*
 * Reads, journals and rewrites a table's text in passes over the same windows of whole records,
 * driven by forEachWindow. scan() gathers the evidence and may journal as it reads; otherwise
 * journalWindows() does so, after checking that each window is still the one judged. Either way
 * changedWindows_ then tells writeWindows() which windows to read again, recode and write, so the
 * journal must come before the writing. window_ is the shared buffer, and a failed pass leaves its
 * cause in reason_. updateHeader() works apart from these, on the header bytes alone.
 */
#include "recode/TablePass.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <numeric>

#include "dbf/CodePageMark.h"
#include "dbf/FieldKinds.h"
#include "platform/UserInterface.h"
#include "text/CodePageTables.h"
#include "text/Text.h"

namespace {

// The length of a text value: up to its first NUL.
std::size_t valueLength(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, '\0', width);
    return nul == nullptr ? width : static_cast<std::size_t>(static_cast<const char*>(nul) - field);
}

// Whether the blanks that replace a value's first NUL and all behind it change a byte.
bool nulTailChanges(const char* field, std::size_t width, std::size_t length)
{
    // A value without a NUL has length equal to width, so its tail is empty and nothing changes.
    return withoutTrailingBlanks(std::string_view(field + length, width - length)).size() != 0;
}

constexpr bool movesEveryUpperByte(const ByteTable& table)
{
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (table[byte] == byte)
            return false;
    }
    return true;
}
static_assert(movesEveryUpperByte(codepages::OEM_TO_ANSI) && movesEveryUpperByte(codepages::ANSI_TO_OEM),
              "a byte from 0x80 up that stays as it is would make its count no sign of a change");

// The language driver id that names the recoded text's page, where it named the source's.
unsigned char markAfter(unsigned char mark, unsigned char version, bool dosToWindows)
{
    // Only a mark that names the source page is replaced; one that names the target already, or
    // another page, is kept. From DOS to Windows a CP866 mark becomes MARK_1251, while the way
    // back also asks the version byte which of two CP866 marks to write.
    const NamedPage marked = pageOfMark(mark);
    if (dosToWindows)
        return marked == NamedPage::Cp866 ? MARK_1251 : mark;
    if (marked != NamedPage::Cp1251)
        return mark;
    return isFoxPro(version) ? MARK_866_FOXPRO : MARK_866_DBASE;
}

}  // namespace

RecordLayout::RecordLayout(const TableStructure& structure)
{
    std::vector<FieldSpan> fields = structure.textFields;
    // Joining below looks only at the last run, so the fields must come in order of offset. A copy
    // is sorted, since the order of structure.textFields is the one by which a plan numbers the
    // values.
    std::sort(fields.begin(), fields.end(), [](const FieldSpan& a, const FieldSpan& b) { return a.offset < b.offset; });
    for (const FieldSpan& field : fields) {
        if (field.width == 0)
            continue;
        // Fields at offset 1, width 10, and offset 11, width 5, become one run of 15 bytes from 1,
        // as 1 + 10 = 11; a field at 20 then starts another.
        if (!textRuns.empty() && textRuns.back().offset + textRuns.back().width == field.offset)
            textRuns.back().width += field.width;
        else
            textRuns.push_back(field);
    }
}

std::vector<std::uint64_t> recordTextBits(const TableStructure& structure, const RecordLayout& layout)
{
    const std::size_t recordLength = structure.recordLength;
    // The pattern is as long as the least common multiple of the record length and 64. Records of
    // 100 bytes share a factor of 4 with 64, so 25 words hold 1600 bits, which is 16 whole
    // records.
    std::vector<std::uint64_t> bits(recordLength == 0 ? 0 : recordLength / std::gcd(recordLength, std::size_t{64}));
    for (std::size_t record = 0; record * recordLength < 64 * bits.size(); ++record) {
        for (const FieldSpan& run : layout.textRuns) {
            for (std::size_t bit = record * recordLength + run.offset, end = bit + run.width; bit < end; ++bit)
                bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
    return bits;
}

TableRecoding::TableRecoding(platform::File& table, const TableStructure& structure, std::size_t windowBytes,
                             bool showsProgress)
    : table_(table), structure_(structure), windowBytes_(windowBytes), showsProgress_(showsProgress), layout_(structure)
{
}

// Calls visit(offset, bytes, records) for each window of whole records, read from the file;
// with `only`, for the windows it marks alone.
template <typename Visit>
bool TableRecoding::forEachWindow(Visit visit, const std::vector<bool>* only, bool counted)
{
    // At least one record, however small windowBytes_ is, and no more than the table has. With
    // 1000 bytes, records of 300 and 10 of them, windows hold 3, 3, 3 and 1. An empty table gives
    // 0, and the loop below never runs. The record length must be above zero.
    const std::uint64_t perWindow =
        std::min<std::uint64_t>(structure_.records, std::max<std::uint64_t>(1, windowBytes_ / structure_.recordLength));
    window_.resize(static_cast<std::size_t>(perWindow * structure_.recordLength));
    std::size_t index = 0;
    // The index moves on for skipped windows too, so it matches the order in which the journal's
    // pass filled changedWindows_; both passes must cut the table into the same windows.
    for (std::uint64_t first = 0; first < structure_.records; first += perWindow, ++index) {
        const std::uint64_t records = std::min<std::uint64_t>(perWindow, structure_.records - first);
        const std::size_t bytes = static_cast<std::size_t>(records * structure_.recordLength);
        const std::uint64_t offset = structure_.headerLength + first * structure_.recordLength;
        if (only == nullptr || (*only)[index]) {
            const std::optional<std::size_t> got = table_.readAt(offset, window_.data(), bytes);
            if (!got || *got != bytes) {
                reason_ = got ? "таблица стала короче во время перекодировки" : table_.lastError();
                return false;
            }
            if (!visit(offset, window_.data(), static_cast<std::size_t>(records)))
                return false;
        }
        // Skipped windows count as done as well. In the second pass over 1000 records, a window of
        // 200 from record 400 reports 1000 + 400 + 200 = 1600 of 3000.
        if (showsProgress_ && counted)
            platform::progress().tableAdvanced(passes_ * structure_.records + first + records,
                                               PASSES * structure_.records);
    }
    passes_ += counted ? 1 : 0;
    return true;
}

template <typename Visit>
void TableRecoding::forEach(const std::vector<FieldSpan>& spans, char* records, std::size_t count, Visit visit) const
{
    for (std::size_t r = 0; r < count; ++r) {
        char* record = records + r * structure_.recordLength;
        for (const FieldSpan& span : spans)
            visit(record + span.offset, span.width);
    }
}

bool TableRecoding::scan(Scan& result, MemoPart& memo, Journalling* journalling)
{
    bool journals = false;
    std::vector<std::uint64_t> textBits;
    std::uint64_t windows = 0;
    const bool read = forEachWindow([&](std::uint64_t offset, char* bytes, std::size_t records) {
        const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
        // Kept for journalWindows() to compare with. Once this pass journals, its windows are not
        // read a second time for the journal, so there is nothing to compare.
        if (!journals)
            noteJudged(judged_, bytes, length);
        const bool withNul = std::memchr(bytes, '\0', length) != nullptr;
        if (!withNul) {
            // No value is cut short by a NUL: whole runs of text at a time.
            forEach(layout_.textRuns, bytes, records,
                    [&](const char* run, std::size_t width) { addText(result.evidence, run, width); });
        } else {
            forEach(structure_.textFields, bytes, records, [&](const char* field, std::size_t width) {
                const std::size_t length = valueLength(field, width);
                addText(result.evidence, field, length);
                result.nulTailsChange = result.nulTailsChange || nulTailChanges(field, width, length);
            });
        }
        if (memo.file) {
            for (std::size_t r = 0; r < records; ++r)
                notePointers(memo, structure_, bytes + r * structure_.recordLength);
        }
        // Asked once, after the first window's evidence is in; that window is then journalled too,
        // so changedWindows_ gets an entry for every window from the first on.
        if (journalling != nullptr && windows++ == 0 && journalling->recodes()) {
            journals = true;
            changedWindows_.clear();
            if (keepsLowerHalf(journalling->table))
                textBits = recordTextBits(structure_, layout_);
        }
        // Last in the window, because journalling may recode the bytes in place, and the evidence
        // and memo pointers must come from the originals.
        return !journals
               || journalWindow(journalling->table, journalling->transaction, offset, bytes, records, textBits,
                                withNul);
    });
    if (journals && read) {
        journalling->journalled = true;
        ++passes_;  // the journal's pass is done with it
    }
    return read;
}

bool TableRecoding::forEachValue(const ValueVisit& visit)
{
    // Goes through structure_.textFields and not the joined runs: this order is the one by which
    // recodeWindow() looks values up in a plan.
    return forEachWindow(
        [&](std::uint64_t, char* bytes, std::size_t records) {
            forEach(structure_.textFields, bytes, records,
                    [&](const char* field, std::size_t width) { visit(field, valueLength(field, width)); });
            return true;
        },
        nullptr, false);
}

// The window's text recoded in place: the runs of text fields translated, or, where a value
// holds a NUL or a plan marks the values to recode, every value (that it marks) up to its first
// NUL, and the NUL and all behind it made blanks.
void TableRecoding::recodeWindow(const ByteTable& table, std::uint64_t offset, char* bytes, std::size_t records)
{
    const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
    if (only_ == nullptr && std::memchr(bytes, '\0', length) == nullptr) {
        forEach(layout_.textRuns, bytes, records,
                [&](char* run, std::size_t width) { translateBytes(table, run, width); });
        return;
    }
    // The number of the window's first value in the plan. With a header of 97 bytes, records of 50
    // and 4 text fields, offset 1097 is record 20, so its values start at 80.
    std::uint64_t index = (offset - structure_.headerLength) / structure_.recordLength * structure_.textFields.size();
    forEach(structure_.textFields, bytes, records, [&](char* field, std::size_t width) {
        if (only_ != nullptr && !(*only_)[index++])
            return;
        const std::size_t value = valueLength(field, width);
        translateBytes(table, field, value);
        std::memset(field + value, ' ', width - value);
    });
}

bool TableRecoding::journalWindow(const ByteTable& table, RecodeTransaction& transaction, std::uint64_t offset,
                                  char* bytes, std::size_t records, const std::vector<std::uint64_t>& textBits,
                                  bool withNul)
{
    const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
    bool changed = false;
    bool journalled = false;
    // Where the lower half stays as it is, what a window without a NUL changes is its text's bytes
    // from 0x80 up: they are found where they stand, with no copy recoded to compare.
    if (!textBits.empty() && only_ == nullptr && !withNul) {
        journalled = transaction.journalRuns(JournalTarget::Table, offset, bytes,
                                             upperTextRuns(bytes, length, textBits), changed);
    } else {
        // recodeWindow() overwrites the buffer, so the bytes as read are copied first. The recoded
        // bytes serve only for comparison here: the writing pass reads and recodes the window
        // again.
        original_.assign(bytes, bytes + length);
        recodeWindow(table, offset, bytes, records);
        journalled = transaction.journal(JournalTarget::Table, offset, original_.data(), bytes, length, changed);
    }
    if (!journalled) {
        reason_ = transaction.reason();
        return false;
    }
    changedWindows_.push_back(changed);
    return true;
}

bool TableRecoding::journalWindows(const ByteTable& table, RecodeTransaction& transaction)
{
    changedWindows_.clear();
    if (structure_.textFields.empty())
        return true;
    const std::vector<std::uint64_t> textBits = keepsLowerHalf(table) ? recordTextBits(structure_, layout_)
                                                                      : std::vector<std::uint64_t>{};
    return forEachWindow([&](std::uint64_t offset, char* bytes, std::size_t records) {
        const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
        // Where the race with another run closes (JudgedBytes.h).
        if (!sameAsJudged(judged_, bytes, length)) {
            reason_ = TABLE_CHANGED_WHILE_READ;
            return false;
        }
        return journalWindow(table, transaction, offset, bytes, records, textBits,
                             std::memchr(bytes, '\0', length) != nullptr);
    });
}

bool TableRecoding::writeWindows(const ByteTable& table, RecodeTransaction& transaction)
{
    // Without text fields journalWindows() leaves changedWindows_ empty, and forEachWindow must
    // not index into it.
    if (structure_.textFields.empty())
        return true;
    const auto write = [&](std::uint64_t offset, char* bytes, std::size_t records) {
        recodeWindow(table, offset, bytes, records);
        if (!transaction.write(JournalTarget::Table, offset, bytes,
                               records * static_cast<std::size_t>(structure_.recordLength))) {
            reason_ = transaction.reason();
            return false;
        }
        return true;
    };
    // A plan set after the journal's pass may only narrow what is recoded; a wider one would
    // change bytes whose originals were not kept.
    return forEachWindow(write, &changedWindows_);
}

void TableRecoding::releaseWindows()
{
    // Swapped with empty vectors because clear() would keep the memory. forEachWindow sizes
    // window_ anew, so a later pass can still follow.
    std::vector<char>().swap(window_);
    std::vector<char>().swap(original_);
}

void updateHeader(unsigned char* header, bool dosToWindows)
{
    const std::time_t now = std::time(nullptr);
    // std::localtime's result is shared by every thread.
    static std::mutex shared;
    const std::lock_guard<std::mutex> lock(shared);
    // The lock is held until the fields are read, not just over the call. When the time cannot be
    // converted the result is null and the old date stays.
    if (const std::tm* today = std::localtime(&now)) {
        header[1] = static_cast<unsigned char>(std::clamp(today->tm_year, 0, 255));
        header[2] = static_cast<unsigned char>(today->tm_mon + 1);
        header[3] = static_cast<unsigned char>(today->tm_mday);
    }
    header[LANGUAGE_DRIVER_BYTE] = markAfter(header[LANGUAGE_DRIVER_BYTE], header[0], dosToWindows);
}
