/*
 * Finds, checks and recodes the texts in a table's memo file, with a MemoPart carrying the state
 * from step to step. openMemoFile fills in the file and its layout, notePointers gathers block
 * numbers record by record, and checkMemos turns them into a sorted list of memos to recode and
 * notes a checksum of each window. journalMemos then compares those checksums, journals the
 * original bytes and marks the windows that change, and writeMemos rewrites the marked ones. All
 * these passes cut the file through forEachMemoWindow, so they need the same windowBytes and an
 * unchanged textBlocks list, or their windows no longer match.
 */
#include "recode/MemoRecoding.h"

#include <algorithm>
#include <cstring>

#include "text/ByteRuns.h"


namespace {

// Reads of the memo blocks' headers in block order, served from one larger read.
class ReadAhead final : public platform::File {
public:
    // Borrows the file, which must outlive this object.
    explicit ReadAhead(platform::File& file) : file_(file) {}

    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override
    {
        // A request above 65536 bytes goes straight to the file and leaves the buffer as it was.
        if (bytes > BUFFER_BYTES / 4)
            return file_.readAt(offset, data, bytes);
        // Refills from the requested offset when the request is not wholly held. Ascending offsets
        // make good use of this; a step backwards costs a new read.
        if (offset < start_ || offset + bytes > start_ + held_) {
            buffer_.resize(BUFFER_BYTES);
            const std::optional<std::size_t> got = file_.readAt(offset, buffer_.data(), BUFFER_BYTES);
            if (!got)
                return std::nullopt;
            start_ = offset;
            held_ = *got;
        }
        // Near the file's end fewer bytes come back than asked. With 300 bytes held from 1000, a
        // request for 24 at 1290 refills from 1290, gets the last 10 and returns 10.
        const std::size_t available = offset - start_ < held_ ? static_cast<std::size_t>(held_ - (offset - start_)) : 0;
        const std::size_t done = std::min(bytes, available);
        std::memcpy(data, buffer_.data() + (offset - start_), done);
        return done;
    }

    // Refused, since a write would leave the buffered bytes out of date.
    bool writeAt(std::uint64_t, const char*, std::size_t) override { return false; }
    std::optional<std::uint64_t> size() override { return file_.size(); }
    bool sync() override { return file_.sync(); }
    // The file stays open: checkMemos goes on to read the texts from it after the headers.
    bool close() override { return true; }
    std::string lastError() const override { return file_.lastError(); }

private:
    static constexpr std::size_t BUFFER_BYTES = 256 * 1024;
    platform::File& file_;
    std::vector<char> buffer_;
    std::uint64_t start_ = 0;
    std::size_t held_ = 0;
};

void sortUnique(std::vector<std::uint32_t>& blocks)
{
    // The order matters twice: std::unique drops only neighbouring duplicates, and the walk in
    // checkMemos compares each memo with the one before it.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
}

// Calls visit(start, bytes, length, spans, first) for the text of consecutive memos read together
// (the first of them at `first` in textBlocks),
// at most a window at a time; a memo longer than a window comes in pieces. With `only`, for the
// windows it marks alone (the windows are the same in every pass).
template <typename Visit>
bool forEachMemoWindow(MemoPart& memo, std::size_t windowBytes, Visit visit, std::string& reason,
                       const std::vector<bool>* only = nullptr)
{
    std::size_t index = 0;
    std::vector<MemoSpan> group;
    std::vector<char> buffer;
    const std::vector<std::uint32_t>& blocks = memo.textBlocks;
    for (std::size_t i = 0; i < blocks.size();) {
        group.clear();
        const std::size_t first = i;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        for (; i < blocks.size(); ++i) {
            const MemoSpan span{memoTextOffset(memo.layout, blocks[i]), memo.textLengths[i], true};
            // The first memo is taken whatever its length, so one longer than a window always
            // stands alone in its group. The span measured runs from the first memo's start and so
            // counts the bytes between memos too.
            if (!group.empty() && span.offset + span.length - start > windowBytes)
                break;
            if (group.empty())
                start = span.offset;
            group.push_back(span);
            end = span.offset + span.length;
        }
        // With windows of 65536 bytes, a memo of 150000 comes as pieces of 65536, 65536 and 18928.
        // A group of several memos fits in one piece.
        for (std::uint64_t piece = start; piece < end; piece += windowBytes) {
            // The index moves on for skipped pieces as well, which keeps it in step with the
            // marks. A skipped piece is not even read.
            if (only != nullptr && !(*only)[index++])
                continue;
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(windowBytes, end - piece));
            buffer.resize(length);
            const std::optional<std::size_t> got = memo.file->readAt(piece, buffer.data(), length);
            if (!got || *got != length) {
                reason = got ? "мемо-файл стал короче во время перекодировки" : memo.file->lastError();
                return false;
            }
            if (!visit(piece, buffer.data(), length, group, first))
                return false;
        }
    }
    return true;
}

// Calls visit(bytes, length, index) for the part of each memo's text inside the window, the
// memo at `index` in the spans.
template <typename Visit>
void forEachText(std::uint64_t start, char* bytes, std::size_t length, const std::vector<MemoSpan>& spans, Visit visit)
{
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const MemoSpan& span = spans[index];
        // Clips the memo to the window: for a window at 1000 of 500 bytes and a memo at 900 of
        // 200, the visit gets the 100 bytes from 1000 to 1100. An empty memo gives no visit.
        const std::uint64_t from = std::max(span.offset, start);
        const std::uint64_t to = std::min(span.offset + span.length, start + length);
        if (from < to)
            visit(bytes + (from - start), static_cast<std::size_t>(to - from), index);
    }
}

// The memos' texts inside the window (the first at `first` in textBlocks), recoded in place:
// with a plan, those it marks.
void recodeTexts(const MemoPart& memo, const ByteTable& table, std::uint64_t start, char* bytes, std::size_t length,
                 const std::vector<MemoSpan>& spans, std::size_t first)
{
    forEachText(start, bytes, length, spans, [&](char* text, std::size_t textLength, std::size_t index) {
        // The index counts within the group, the plan's marks within textBlocks: the memo at 2 in
        // a group that begins at 40 has mark 42.
        if (memo.only == nullptr || (*memo.only)[first + index])
            translateBytes(table, text, textLength);
    });
}

}  // namespace

MemoOpening openMemoFile(recode::Storage& storage, const std::string& tablePath, const TableStructure& structure,
                         MemoPart& memo, bool forUpdate, std::string& reason)
{
    // A table whose memo fields are all binary needs no memo file here, even if one lies beside
    // it.
    const bool textMemos = std::any_of(structure.memoFields.begin(), structure.memoFields.end(),
                                       [](const MemoPointerField& field) { return field.text; });
    if (!textMemos)
        return MemoOpening::None;
    const std::optional<MemoFormat> format = memoFormatOf(structure.version(), structure.header[28]);
    const std::optional<std::string> path = format ? findMemoFile(tablePath, *format) : std::nullopt;
    // An unrecognised memo format ends here as well, the same as a file not found.
    if (!path)
        return MemoOpening::Missing;
    // A table named as its own memo file would be (x.fpt) has none: it would be read as one.
    if (const std::optional<std::string> real = storage.realPath(*path); real && real == storage.realPath(tablePath)) {
        reason = "мемо-файл таблицы " + *path + " - это она сама";
        return MemoOpening::Failed;
    }
    memo.path = *path;
    platform::OpenedFile opened = forUpdate ? storage.openForUpdate(*path) : storage.openForReading(*path);
    if (!opened.file) {
        reason = "мемо-файл " + *path + (forUpdate ? " не открыт для записи: " : " не открыт: ") + opened.reason;
        return MemoOpening::Failed;
    }
    std::string why;
    const std::optional<MemoLayout> layout = readMemoLayout(*opened.file, structure.version(), why);
    if (!layout) {
        reason = "мемо-файл " + *path + ": " + why;
        return MemoOpening::Failed;
    }
    // Set only once the layout was read: callers take a null memo.file to mean there are no memos
    // to recode.
    memo.file = std::move(opened.file);
    memo.layout = *layout;
    return MemoOpening::Opened;
}

void notePointers(MemoPart& memo, const TableStructure& structure, const char* record)
{
    for (const MemoPointerField& field : structure.memoFields) {
        const std::optional<std::uint32_t> block =
            memoBlockNumber(std::string_view(record + field.span.offset, field.span.width));
        // Only flagged here, so that the pass over the records goes on; checkMemos refuses the
        // whole memo file for it.
        if (!block)
            memo.badPointer = true;
        else if (*block != 0)
            (field.text ? memo.textBlocks : memo.binaryBlocks).push_back(*block);
    }
}

bool checkMemos(MemoPart& memo, std::size_t windowBytes, TextEvidence& evidence, std::string& reason)
{
    if (memo.badPointer) {
        reason = "в поле примечаний не номер блока мемо-файла";
        return false;
    }
    sortUnique(memo.textBlocks);
    sortUnique(memo.binaryBlocks);
    // All memos in block order, each inside the file and ending before the next begins; only
    // text memos that no binary field points at are recoded.
    // The memos to recode are written over the list as it is read: never ahead of the reading.
    std::size_t kept = 0;
    memo.textLengths.clear();
    memo.textLengths.reserve(memo.textBlocks.size());
    std::optional<MemoSpan> previous;
    ReadAhead headers(*memo.file);
    auto nextText = memo.textBlocks.begin();
    auto nextBinary = memo.binaryBlocks.begin();
    while (nextText != memo.textBlocks.end() || nextBinary != memo.binaryBlocks.end()) {
        // Merges the two sorted lists. With text blocks 5 and 8 and binary blocks 8 and 12, block
        // 5 is kept, 8 is checked once and left out because both lists hold it, and 12 is only
        // checked.
        const bool fromText = nextBinary == memo.binaryBlocks.end()
                              || (nextText != memo.textBlocks.end() && *nextText <= *nextBinary);
        const std::uint32_t block = fromText ? *nextText : *nextBinary;
        const bool binaryToo = nextBinary != memo.binaryBlocks.end() && *nextBinary == block;
        const std::optional<MemoSpan> span = memoSpan(headers, memo.layout, block, reason);
        if (!span)
            return false;
        if (previous && !memoEndsBefore(*previous, block, memo.layout)) {
            reason = "мемо-файл: примечания заходят на блок " + std::to_string(block);
            return false;
        }
        // Binary memos count here too: a text memo running into one would have its recoding spoil
        // the binary data.
        previous = span;
        // The memo's own header must call it text as well; the field's type alone is not enough.
        if (fromText && !binaryToo && span->text) {
            memo.textBlocks[kept++] = block;
            memo.textLengths.push_back(span->length);
        }
        if (fromText)
            ++nextText;
        if (!fromText || binaryToo)
            ++nextBinary;
    }
    // Cuts off the leftover numbers, so that textBlocks and textLengths match entry for entry
    // before the windows are formed from them.
    memo.textBlocks.resize(kept);
    return forEachMemoWindow(
        memo, windowBytes,
        [&](std::uint64_t start, char* bytes, std::size_t length, const std::vector<MemoSpan>& spans, std::size_t) {
            // The sum covers the whole window, the bytes between the texts included, while only
            // the texts go to the evidence.
            noteJudged(memo.judged, bytes, length);
            forEachText(start, bytes, length, spans, [&](const char* memoText, std::size_t textLength, std::size_t) {
                addText(evidence, memoText, textLength);
            });
            return true;
        },
        reason);
}

bool forEachMemo(MemoPart& memo, std::size_t windowBytes, const std::function<void(const char*, std::size_t)>& visit,
                 std::string& reason)
{
    // A memo longer than a window comes in pieces: put together before it is visited.
    std::string pieces;
    return forEachMemoWindow(
        memo, windowBytes,
        [&](std::uint64_t start, char* bytes, std::size_t length, const std::vector<MemoSpan>& spans, std::size_t) {
            forEachText(start, bytes, length, spans, [&](const char* text, std::size_t textLength, std::size_t index) {
                const MemoSpan& span = spans[index];
                // Turns the position in the buffer back into one in the file, to tell which end of
                // the memo this piece holds. For a memo at 5000 of 2500 bytes in windows of 1000,
                // the piece at 5000 is the first and the one at 7000, ending at 7500, the last.
                const std::uint64_t from = start + static_cast<std::uint64_t>(text - bytes);
                const bool first = from == span.offset;
                const bool last = from + textLength == span.offset + span.length;
                if (first && last) {
                    // The bytes belong to a buffer that is reused, so the visitor must not keep
                    // the pointer.
                    visit(text, textLength);
                    return;
                }
                if (first)
                    pieces.clear();
                pieces.append(text, textLength);
                if (last)
                    visit(pieces.data(), pieces.size());
            });
            return true;
        },
        reason);
}

bool journalMemos(MemoPart& memo, const ByteTable& table, std::size_t windowBytes, RecodeTransaction& transaction,
                  std::string& reason)
{
    // Rebuilt with one mark per window, in order, as writeMemos will look them up.
    memo.changedWindows.clear();
    // Where the lower half stays as it is, what the recoding changes in a window is its texts'
    // bytes from 0x80 up: they are found where they stand, with no copy recoded to compare.
    const bool byUpperBytes = keepsLowerHalf(table);
    std::vector<char> original;
    return forEachMemoWindow(
        memo, windowBytes,
        [&](std::uint64_t start, char* bytes, std::size_t length, const std::vector<MemoSpan>& spans,
            std::size_t first) {
            // Where the race with another run closes (JudgedBytes.h).
            if (!sameAsJudged(memo.judged, bytes, length)) {
                reason = MEMO_CHANGED_WHILE_READ;
                return false;
            }
            bool changed = false;
            bool journalled = false;
            // A plan leaves some memos alone, while the runs below take in the upper bytes of all
            // texts in the window; with a plan the recoded copy is compared instead.
            if (byUpperBytes && memo.only == nullptr) {
                const auto upperRuns = [&](auto add) {
                    forEachText(start, bytes, length, spans,
                                [&](const char* text, std::size_t textLength, std::size_t) {
                                    // Runs are found relative to the text but journalled relative
                                    // to the window: a run from 3 to 7 in a text at 40 is added as
                                    // 43 to 47.
                                    const auto at = static_cast<std::size_t>(text - bytes);
                                    byteruns::forEachHighRun<byteruns::Gaps::OneByteFilled>(
                                        text, textLength,
                                        [&](std::size_t begin, std::size_t end) { add(at + begin, at + end); });
                                });
                };
                journalled = transaction.journalRuns(JournalTarget::Memo, start, bytes, upperRuns, changed);
            } else {
                // The texts are recoded in place, so the original has to be copied first for the
                // journal to have both.
                original.assign(bytes, bytes + length);
                recodeTexts(memo, table, start, bytes, length, spans, first);
                journalled = transaction.journal(JournalTarget::Memo, start, original.data(), bytes, length, changed);
            }
            if (!journalled) {
                reason = transaction.reason();
                return false;
            }
            // Unchanged windows get a mark too, or the later marks would fall on the wrong
            // windows.
            memo.changedWindows.push_back(changed);
            return true;
        },
        reason);
}

bool writeMemos(MemoPart& memo, const ByteTable& table, std::size_t windowBytes, RecodeTransaction& transaction,
                std::string& reason)
{
    return forEachMemoWindow(
        memo, windowBytes,
        [&](std::uint64_t start, char* bytes, std::size_t length, const std::vector<MemoSpan>& spans,
            std::size_t first) {
            // Recodes from the file's bytes afresh, so this pass must run once, after the journal
            // is committed: a second run would translate text already recoded.
            recodeTexts(memo, table, start, bytes, length, spans, first);
            // The whole window is written back; bytes outside the recoded texts go back as they
            // were read.
            if (!transaction.write(JournalTarget::Memo, start, bytes, length)) {
                reason = transaction.reason();
                return false;
            }
            return true;
        },
        reason, &memo.changedWindows);
}
