// The table's part of a recoding: its text read for the weighing, then its windows of records
// recoded in memory, journalled and written through the transaction; and its header as the
// recoding leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbf/TableFile.h"
#include "recode/JudgedBytes.h"
#include "recode/MemoRecoding.h"
#include "recode/RecodeTransaction.h"
#include "text/ByteRuns.h"
#include "text/classifier/TextClassifier.h"
#include "text/translation/ByteTranslation.h"
#include "platform/System.h"

// What the reading pass found. The recoding changes a byte where a value holds one of the upper
// half (no byte from 0x80 up maps to itself), which the evidence counts, or where a NUL's tail
// holds anything but blanks.
struct Scan {
    TextEvidence evidence;
    bool nulTailsChange = false;

    bool changes() const { return evidence.high > 0 || nulTailsChange; }
};

// The record's byte ranges that are text, adjacent text fields joined.
struct RecordLayout {
    std::vector<FieldSpan> textRuns;

    explicit RecordLayout(const TableStructure& structure);
};

// Which bytes of a stretch of whole records are text, a bit each, 64 to a word: the pattern of
// the shortest stretch that is both whole records and whole words, to be repeated.
std::vector<std::uint64_t> recordTextBits(const TableStructure& structure, const RecordLayout& layout);
// For appendRuns: the runs of a window of whole records that hold its text's bytes from 0x80 up,
// found through the records' text bits; all the recoding changes in a window without a NUL where
// the code page keeps its lower half.
inline auto upperTextRuns(const char* bytes, std::size_t length, const std::vector<std::uint64_t>& textBits)
{
    return [bytes, length, &textBits](auto add) {
        byteruns::forEachMaskedHighRun<byteruns::Gaps::OneByteFilled>(bytes, length, textBits.data(), textBits.size(),
                                                                      add);
    };
}

class TableRecoding {
public:
    // The table's records, read and written `windowBytes` at a time (at least one record); the
    // platform's job progress hears of each window when `showsProgress`.
    TableRecoding(platform::File& table, const TableStructure& structure, std::size_t windowBytes, bool showsProgress);

    // What the reading pass may journal as it reads: when recodes(), asked once the first window
    // is counted, says so, every window's original bytes where the recoding changes them (all of
    // its text, whatever a plan leaves later) go into the transaction, as journalWindows() would
    // put them; `journalled` then tells that the journal's pass is done.
    struct Journalling {
        RecodeTransaction& transaction;
        const ByteTable& table;
        std::function<bool()> recodes;
        bool journalled = false;
    };
    // Reads every text value into the evidence, and every memo pointer when there is a memo file.
    bool scan(Scan& result, MemoPart& memo, Journalling* journalling = nullptr);
    // Calls visit(bytes, length) for every text value up to its first NUL, record by record and
    // field by field (a look of its own, not one of the recoding's passes the progress counts).
    using ValueVisit = std::function<void(const char*, std::size_t)>;
    bool forEachValue(const ValueVisit& visit);
    // From here on only the values `recoded` marks (in forEachValue's order) are recoded, up to
    // their first NUL and blanks behind it; the others stay as they are. Null: every value.
    void recodeOnly(const std::vector<bool>* recoded) { only_ = recoded; }
    // The original bytes of every window where the recoding changes them, into the journal; the
    // windows that change are noted for the writing. Fails with TABLE_CHANGED_WHILE_READ where a
    // window differs from the one the reading judged.
    bool journalWindows(const ByteTable& table, RecodeTransaction& transaction);
    // Every window that the recoding changes, written back in place.
    bool writeWindows(const ByteTable& table, RecodeTransaction& transaction);

    const std::string& reason() const { return reason_; }
    // Gives back the windows' memory while the memo file has its turn.
    void releaseWindows();

private:
    template <typename Visit>
    bool forEachWindow(Visit visit, const std::vector<bool>* only = nullptr, bool counted = true);
    template <typename Visit>
    void forEach(const std::vector<FieldSpan>& spans, char* records, std::size_t count, Visit visit) const;
    void recodeWindow(const ByteTable& table, std::uint64_t offset, char* bytes, std::size_t records);
    // One window's part of the journal's pass; `textBits` empty where the lower half moves,
    // `withNul` where a NUL stands in the window.
    bool journalWindow(const ByteTable& table, RecodeTransaction& transaction, std::uint64_t offset, char* bytes,
                       std::size_t records, const std::vector<std::uint64_t>& textBits, bool withNul);

    // The reading, the journal's and the writing pass: what the progress counts.
    static constexpr std::uint64_t PASSES = 3;

    platform::File& table_;
    const TableStructure& structure_;
    std::size_t windowBytes_;
    bool showsProgress_;
    std::uint64_t passes_ = 0;
    RecordLayout layout_;
    std::vector<char> window_;
    std::vector<char> original_;        // a window as read, where it is compared with its recoding
    std::vector<bool> changedWindows_;  // by the journal's pass, for the writing pass
    const std::vector<bool>* only_ = nullptr;
    JudgedWindows judged_;  // by the reading pass, for the journal's pass
    std::string reason_;
};

// The header as the recoding leaves it: today's date (year since 1900), the mark following the text.
void updateHeader(unsigned char* header, bool dosToWindows);
