#include "recode/QuorvexSub.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "text/translation/ByteTranslation.h"
#include "dbf/CodePageFile.h"
#include "dbf/CodePageMark.h"
#include "dbf/FieldKinds.h"
#include "text/CodePageTables.h"
#include "recode/RecodeResult.h"
#include "dbf/FilesBeside.h"
#include "recode/MemoRecoding.h"
#include "recode/RecodeDecision.h"
#include "recode/RecodeJournal.h"
#include "dbf/TableFile.h"
#include "text/classifier/TextClassifier.h"
#include "text/Text.h"
#include "platform/Platform.h"
#include "platform/ReplacingTextFile.h"

RecodeOptions recodeOptions;
RecodeDetails recodeDetails;
RecodeJob recodeJob;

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

// What the reading pass found. The recoding changes a byte where a value holds one of the upper
// half (no byte from 0x80 up maps to itself), which the evidence counts, or where a NUL's tail
// holds anything but blanks.
struct Scan {
    TextEvidence evidence;
    bool nulTailsChange = false;

    bool changes() const { return evidence.high > 0 || nulTailsChange; }
};

// The record's byte ranges that are text, adjacent text fields joined, and the ranges between
// them that the recoding keeps.
struct RecordLayout {
    std::vector<FieldSpan> textRuns;
    std::vector<FieldSpan> kept;

    explicit RecordLayout(const TableStructure& structure)
    {
        std::vector<FieldSpan> fields = structure.textFields;
        std::sort(fields.begin(), fields.end(), [](const FieldSpan& a, const FieldSpan& b) { return a.offset < b.offset; });
        std::size_t at = 0;
        for (const FieldSpan& field : fields) {
            if (field.width == 0)
                continue;
            if (!textRuns.empty() && textRuns.back().offset + textRuns.back().width == field.offset)
                textRuns.back().width += field.width;
            else
                textRuns.push_back(field);
            if (field.offset > at)
                kept.push_back({at, field.offset - at});
            at = field.offset + field.width;
        }
        if (at < structure.recordLength)
            kept.push_back({at, static_cast<std::size_t>(structure.recordLength) - at});
    }
};

class TableRecoding {
public:
    TableRecoding(platform::File& table, const TableStructure& structure)
        : table_(table), structure_(structure), layout_(structure)
    {
    }

    // Calls visit(offset, bytes, records) for each window of whole records, read from the file;
    // with `only`, for the windows it marks alone.
    template <typename Visit>
    bool forEachWindow(Visit visit, const std::vector<bool>* only = nullptr)
    {
        const std::uint64_t perWindow = std::min<std::uint64_t>(
            structure_.records, std::max<std::uint64_t>(1, recodeOptions.windowBytes / structure_.recordLength));
        window_.resize(static_cast<std::size_t>(perWindow * structure_.recordLength));
        std::size_t index = 0;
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
            platform::progress().tableAdvanced(passes_ * structure_.records + first + records,
                                               PASSES * structure_.records);
        }
        ++passes_;
        return true;
    }

    template <typename Visit>
    void forEach(const std::vector<FieldSpan>& spans, char* records, std::size_t count, Visit visit) const
    {
        for (std::size_t r = 0; r < count; ++r) {
            char* record = records + r * structure_.recordLength;
            for (const FieldSpan& span : spans)
                visit(record + span.offset, span.width);
        }
    }

    // Reads every text value into the evidence, and every memo pointer when there is a memo file.
    bool scan(Scan& result, MemoPart& memo)
    {
        return forEachWindow([&](std::uint64_t, char* bytes, std::size_t records) {
            const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
            if (std::memchr(bytes, '\0', length) == nullptr) {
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
            return true;
        });
    }

    // The window translated whole, then the bytes outside the text fields put back and every
    // value's first NUL and all behind it made blanks.
    void recodeWindow(const ByteTable& table, char* bytes, std::size_t records)
    {
        const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
        translateBytes(table, bytes, length);
        const char* original = original_.data();
        forEach(layout_.kept, bytes, records, [&](char* kept, std::size_t width) {
            std::memcpy(kept, original + (kept - bytes), width);
        });
        if (std::memchr(original, '\0', length) == nullptr)
            return;
        forEach(structure_.textFields, bytes, records, [&](char* field, std::size_t width) {
            const std::size_t value = valueLength(original + (field - bytes), width);
            std::memset(field + value, ' ', width - value);
        });
    }

    // The original bytes of every window where the recoding changes them, into the journal; the
    // windows that change are noted for the writing.
    bool journalWindows(const ByteTable& table, JournalWriter& journal)
    {
        changedWindows_.clear();
        return structure_.textFields.empty() || forEachRecodedWindow(table, [&](std::uint64_t offset, const char* bytes, std::size_t length) {
            const std::uint64_t journalled = journal.end;
            if (!journalChanges(journal, JournalTarget::Table, offset, original_.data(), bytes, length, reason_))
                return false;
            changedWindows_.push_back(journal.end != journalled);
            return true;
        });
    }

    // Every window that the recoding changes, written back in place.
    bool writeWindows(const ByteTable& table)
    {
        return structure_.textFields.empty() || forEachRecodedWindow(table, [&](std::uint64_t offset, const char* bytes, std::size_t length) {
            if (!sameSize() || !table_.writeAt(offset, bytes, length)) {
                if (reason_.empty())
                    reason_ = table_.lastError();
                return false;
            }
            return true;
        }, &changedWindows_);
    }

    // Calls visit(offset, recoded, length) for each window (or those `only` marks), its original
    // bytes in original_.
    template <typename Visit>
    bool forEachRecodedWindow(const ByteTable& table, Visit visit, const std::vector<bool>* only = nullptr)
    {
        return forEachWindow([&](std::uint64_t offset, char* bytes, std::size_t records) {
            const std::size_t length = records * static_cast<std::size_t>(structure_.recordLength);
            original_.assign(bytes, bytes + length);
            recodeWindow(table, bytes, records);
            return visit(offset, bytes, length);
        }, only);
    }

    // The file still has the size it had when it was opened.
    bool sameSize()
    {
        const std::optional<std::uint64_t> size = table_.size();
        if (size && *size == structure_.fileSize)
            return true;
        reason_ = size ? "размер таблицы изменился во время перекодировки" : table_.lastError();
        return false;
    }

    const std::string& reason() const { return reason_; }

    // Gives back the windows' memory while the memo file has its turn.
    void releaseWindows()
    {
        std::vector<char>().swap(window_);
        std::vector<char>().swap(original_);
    }

private:
    // The reading, the journal's and the writing pass: what the progress counts.
    static constexpr std::uint64_t PASSES = 3;

    platform::File& table_;
    const TableStructure& structure_;
    std::uint64_t passes_ = 0;
    RecordLayout layout_;
    std::vector<char> window_;
    std::vector<char> original_;
    std::vector<bool> changedWindows_;  // by the journal's pass, for the writing pass
    std::string reason_;
};

// The language driver id that names the recoded text's page, where it named the source's.
unsigned char markAfter(unsigned char mark, unsigned char version, bool dosToWindows)
{
    const NamedPage marked = pageOfMark(mark);
    if (dosToWindows)
        return marked == NamedPage::Cp866 ? MARK_1251 : mark;
    if (marked != NamedPage::Cp1251)
        return mark;
    return isFoxPro(version) ? MARK_866_FOXPRO : MARK_866_DBASE;
}

// Header byte 28: the table has a structural index (FoxPro's .cdx, dBASE's production .mdx).
constexpr std::size_t TABLE_FLAGS_BYTE = 28;
constexpr unsigned char STRUCTURAL_INDEX_FLAG = 0x01;

// The index files beside the table: their keys hold the text as it was before the recoding.
void noteIndexFiles(const std::string& path, const TableStructure& structure)
{
    recodeDetails.indexFiles = findAllBeside(path, {".cdx", ".mdx", ".idx", ".ndx", ".ntx"});
    const bool structural = (structure.header[TABLE_FLAGS_BYTE] & STRUCTURAL_INDEX_FLAG) != 0;
    const auto isStructural = [](const std::string& file) {
        const std::string extension = asciiLower(file.substr(file.size() - 4));
        return extension == ".cdx" || extension == ".mdx";
    };
    recodeDetails.structuralIndexMissing =
        structural && std::none_of(recodeDetails.indexFiles.begin(), recodeDetails.indexFiles.end(), isStructural);
}

// The header as the recoding leaves it: today's date (year since 1900), the mark following the text.
void updateHeader(unsigned char* header, bool dosToWindows)
{
    const std::time_t now = std::time(nullptr);
    if (const std::tm* today = std::localtime(&now)) {
        header[1] = static_cast<unsigned char>(std::clamp(today->tm_year, 0, 255));
        header[2] = static_cast<unsigned char>(today->tm_mon + 1);
        header[3] = static_cast<unsigned char>(today->tm_mday);
    }
    header[LANGUAGE_DRIVER_BYTE] = markAfter(header[LANGUAGE_DRIVER_BYTE], header[0], dosToWindows);
}

// The folder that every file written for the table lies in: the job's, or the table's own.
std::string writingFolder(const std::string& path)
{
    if (!recodeJob.folder.empty())
        return recodeJob.folder;
    const std::string folder = platform::folderOf(path);
    return platform::realPath(folder.empty() ? "." : folder).value_or("");
}

// Whether the open file lies inside the folder; the reason in words when it does not.
bool checkInside(platform::File& file, const std::string& name, const std::string& folder)
{
    if (platform::liesInside(file, folder))
        return true;
    recodeDetails.problem = name + " лежит за пределами папки " + folder + ": не перекодируется";
    return false;
}

// Gives the table back as it was after a failure mid-way: IoFailed, or Damaged when that fails.
int rollBack(const std::string& path, const std::string& folder, platform::File& table, platform::File* memo,
             JournalWriter& journal, std::string failure)
{
    std::string reason;
    // Still held: the journal is let go only once its name is gone, or it stays for later.
    const Rollback rollback = journal.file ? rollBackJournal(path, table, folder, reason, memo, journal.file.get())
                                           : Rollback::Failed;
    letGoOfJournal(journal);
    if (rollback != Rollback::RolledBack) {
        recodeDetails.problem = failure + "; восстановить таблицу не удалось (" + reason + "), её исходные байты в "
                                + journal.path;
        return Damaged;
    }
    recodeDetails.problem = failure;
    return IoFailed;
}

// Opens the table, inside the folder, and rolls back a journal left beside it. OpenFailed,
// Damaged, or Recoded when the table is open and as it was before any interrupted recoding.
int openTable(const std::string& path, const std::string& folder, platform::OpenedFile& table)
{
    table = platform::openForUpdate(path);
    if (!table.file) {
        recodeDetails.problem = table.status == platform::OpenStatus::Locked ? TABLE_IN_USE : table.reason;
        switch (journalBeside(path)) {
        case JournalBeside::None:
            break;
        case JournalBeside::Running:
            recodeDetails.problem = TABLE_IN_USE;
            break;
        case JournalBeside::Unknown:
            recodeDetails.problem += "; рядом журнал перекодировки " + journalPathOf(path)
                                     + ", идёт ли она сейчас, узнать не удалось";
            break;
        case JournalBeside::Left:
            // An interrupted recoding that cannot be rolled back now is no untouched table.
            recodeDetails.problem += "; прерванная перекодировка не откачена, её журнал " + journalPathOf(path);
            return Damaged;
        }
        return OpenFailed;
    }
    if (!checkInside(*table.file, path, folder))
        return OpenFailed;
    std::string reason;
    switch (rollBackJournal(path, *table.file, folder, reason)) {
    case Rollback::Failed:
        recodeDetails.problem = "прерванную перекодировку не удалось откатить: " + reason;
        return Damaged;
    case Rollback::Foreign:
    case Rollback::InUse:
        recodeDetails.problem = reason;
        return OpenFailed;
    case Rollback::NoJournal:
    case Rollback::RolledBack:
        break;
    }
    return Recoded;
}

// Whether neither the table nor its memo file was recoded before in the job, and the memo file is
// not the table itself under another name; the reason in words when not.
bool recodedOnce(platform::File& table, platform::File* memo, const std::string& memoPath)
{
    const std::optional<platform::FileIdentity> tableIdentity = table.identity();
    const std::optional<platform::FileIdentity> memoIdentity =
        memo != nullptr ? memo->identity() : std::optional<platform::FileIdentity>();
    if (!tableIdentity || (memo != nullptr && !memoIdentity)) {
        recodeDetails.problem = "не удалось узнать, тот ли это файл: " + (tableIdentity ? memo->lastError() : table.lastError());
        return false;
    }
    if (memoIdentity == tableIdentity) {
        recodeDetails.problem = "мемо-файл таблицы " + memoPath + " - это она сама";
        return false;
    }
    if (!recodeJob.running)
        return true;
    if (recodeJob.recoded.contains(*tableIdentity)) {
        recodeDetails.problem = "этот файл уже перекодирован в этом задании под другим именем";
        return false;
    }
    if (memoIdentity && recodeJob.recoded.contains(*memoIdentity)) {
        recodeDetails.problem = "мемо-файл " + memoPath + " уже перекодирован в этом задании с другой таблицей";
        return false;
    }
    return true;
}

// The table and its memo file, recoded, go on the job's list.
void noteRecoded(platform::File& table, platform::File* memo)
{
    if (!recodeJob.running)
        return;
    for (platform::File* file : {&table, memo}) {
        if (file != nullptr) {
            if (const std::optional<platform::FileIdentity> identity = file->identity())
                recodeJob.recoded.insert(*identity);
        }
    }
}

// What the recoding needs to know before it writes.
struct Preparation {
    platform::OpenedFile table;
    TableStructure structure;
    MemoPart memo;
    Scan scan;
    std::optional<TableRecoding> recoding;  // none when the table holds no text to recode
};

// Reads the table's structure, opens its memo file and reads all of its text: a result other
// than Recoded ends the recoding before it wrote anything.
int prepare(const std::string& path, Preparation& p, bool forUpdate)
{
    std::string reason;
    if (readTableStructure(*p.table.file, p.structure, reason) != StructureStatus::Sound) {
        recodeDetails.problem = reason;
        return OpenFailed;
    }
    recodeDetails.languageDriver = p.structure.languageDriver();
    if (recodeOptions.memo) {
        switch (openMemoFile(path, p.structure, p.memo, forUpdate, reason)) {
        case MemoOpening::Failed:
            recodeDetails.problem = reason;
            return OpenFailed;
        case MemoOpening::Missing:
            recodeDetails.memoMissing = true;
            break;
        case MemoOpening::Opened:
            recodeDetails.memoPath = p.memo.path;
            // At most one block number a record and field: no list grows past it.
            p.memo.textBlocks.reserve(static_cast<std::size_t>(p.structure.records) * p.structure.memoFields.size());
            break;
        case MemoOpening::None:
            break;
        }
    }
    const TableStructure& structure = p.structure;
    recodeDetails.codePageFile = codePageFileBeside(path);
    if (structure.fieldCount == 0 || structure.records == 0 || (structure.textFields.empty() && !p.memo.file)) {
        recodeDetails.reading.page = TextReading::AsciiOnly;  // no text at all
        return Recoded;
    }
    p.recoding.emplace(*p.table.file, structure);
    if (!p.recoding->scan(p.scan, p.memo)) {
        recodeDetails.problem = p.recoding->reason();
        return OpenFailed;
    }
    p.recoding->releaseWindows();
    if (p.memo.file && !checkMemos(p.memo, recodeOptions.windowBytes, p.scan.evidence, reason)) {
        recodeDetails.problem = reason;
        return OpenFailed;
    }
    recodeDetails.reading = readingOf(p.scan.evidence);
    return Recoded;
}

}  // namespace

namespace {

// Where the table really lies: its memo file, code-page file and journal are beside it there,
// not beside a symbolic link that leads to it.
std::string tableLocation(const std::string& listed)
{
    if (platform::nameType(listed) != platform::NameType::Link)
        return listed;
    return platform::realPath(listed).value_or(listed);
}

}  // namespace

std::string journalOfListedTable(const std::string& listed) { return journalPathOf(tableLocation(listed)); }

int QUORVEXSUB(const std::string& listed, bool dosToWindows)
{
    recodeDetails = RecodeDetails{};
    const std::string path = tableLocation(listed);
    // Found once: the folder the table was opened in is the one every later write lies in.
    const std::string folder = writingFolder(path);
    Preparation p;
    if (const int result = openTable(path, folder, p.table); result != Recoded)
        return result;
    if (const int result = prepare(path, p, true); result != Recoded)
        return result;
    if (!p.recoding)
        return NothingToRecode;
    if (!p.scan.changes())
        return NothingToRecode;
    platform::File& table = *p.table.file;
    platform::File* memo = p.memo.file.get();
    // Before the text is weighed: a memo file another table of the job recoded makes this
    // table's text read as both pages, which is no reason to call it converted already.
    if (memo != nullptr && !checkInside(*memo, "мемо-файл " + p.memo.path, folder))
        return OpenFailed;
    if (!recodedOnce(table, memo, p.memo.path))
        return OpenFailed;
    const RecodeDecision decision = decideRecoding(
        recodeDetails.reading, {p.structure.languageDriver(), pageOfCodePageFile(recodeDetails.codePageFile)}, dosToWindows);
    if (!recodeOptions.force && !decision.recode) {
        recodeDetails.whyLeft = decision.reason;
        return decision.alreadyInTarget ? AlreadyInTarget : NotInSourcePage;
    }

    const TableStructure& structure = p.structure;
    JournalHead head;
    head.tableSize = structure.fileSize;
    if (memo != nullptr)
        head.memoName = platform::nameOf(p.memo.path);
    std::optional<CodePageFile> codePage =
        recodeDetails.codePageFile ? codePageFileToRewrite(*recodeDetails.codePageFile, dosToWindows) : std::nullopt;
    // A code-page file that is a link is left as it is: written through it would change a file
    // elsewhere, replaced it would stop being the link.
    if (codePage && platform::nameType(codePage->path) != platform::NameType::RegularFile)
        codePage.reset();
    if (codePage) {
        head.codePageName = platform::nameOf(codePage->path);
        head.codePageText = codePage->text;
    }
    JournalWriter journal;
    std::string reason;
    // The code-page file's new text is on the disk before the table is written: a full disk
    // stops the recoding before it began.
    platform::Replacement newCodePage;
    if (codePage) {
        platform::removeStaleBeside(codePage->path);
        if (!newCodePage.prepare(codePage->path, codePage->after, reason)
            || !checkInside(newCodePage.file(), "новый файл кодовой страницы", folder)) {
            if (!reason.empty())
                recodeDetails.problem = "файл кодовой страницы " + codePage->path + " не подготовлен: " + reason;
            return OpenFailed;
        }
    }
    if (!beginJournal(journal, path, head, reason) || !platform::liesInside(*journal.file, folder)) {
        if (reason.empty())
            reason = "журнал " + journal.path + " оказался за пределами папки " + folder;
        if (journal.file)
            removeJournal(journal, reason);
        recodeDetails.problem = reason;
        return OpenFailed;
    }

    const ByteTable& translation = dosToWindows ? codepages::OEM_TO_ANSI : codepages::ANSI_TO_OEM;
    TableRecoding& recoding = *p.recoding;
    unsigned char header[TABLE_HEADER_BYTES];
    std::memcpy(header, structure.header, TABLE_HEADER_BYTES);
    updateHeader(header, dosToWindows);
    // Nothing is written to the table or the memo file before the journal holds all it changes.
    const auto journalTable = [&] {
        const bool journalled = recoding.journalWindows(translation, journal);
        recoding.releaseWindows();
        return journalled;
    };
    if (!journalTable()
        || (memo != nullptr && !journalMemos(p.memo, translation, recodeOptions.windowBytes, journal, reason))
        || !journalChanges(journal, JournalTarget::Table, 0, reinterpret_cast<const char*>(structure.header),
                           reinterpret_cast<const char*>(header), TABLE_HEADER_BYTES, reason)
        || !commitJournal(journal, reason)) {
        if (reason.empty())
            reason = recoding.reason();
        removeJournal(journal, reason);
        recodeDetails.problem = reason;
        return OpenFailed;
    }
    if (!recoding.writeWindows(translation))
        return rollBack(path, folder, table, memo, journal, recoding.reason());
    recoding.releaseWindows();
    if (memo != nullptr && !writeMemos(p.memo, translation, recodeOptions.windowBytes, reason))
        return rollBack(path, folder, table, memo, journal, reason);
    if (!table.writeAt(0, reinterpret_cast<const char*>(header), TABLE_HEADER_BYTES) || !table.sync())
        return rollBack(path, folder, table, memo, journal, table.lastError());
    if (memo != nullptr && !memo->sync())
        return rollBack(path, folder, table, memo, journal, memo->lastError());
    // The code-page file's new name made durable with the folder, or the recoding fails; then
    // the emptied journal marks the recoding done, whatever becomes of its name.
    if (codePage && (!newCodePage.put(reason) || !platform::syncFolder(platform::folderOf(path))))
        return rollBack(path, folder, table, memo, journal,
                        "файл кодовой страницы " + codePage->path + " не заменён: "
                            + (reason.empty() ? "его папка не записана на диск" : reason));
    if (!markJournalDone(journal, reason) || !removeJournal(journal, reason))
        return rollBack(path, folder, table, memo, journal, reason);
    noteIndexFiles(path, structure);
    noteRecoded(table, memo);
    // Everything is durable by now: a failing close loses nothing.
    table.close();
    if (memo != nullptr)
        memo->close();
    return Recoded;
}

int CHECKTABLE(const std::string& listed)
{
    recodeDetails = RecodeDetails{};
    const std::string path = tableLocation(listed);
    Preparation p;
    if (platform::nameExists(journalPathOf(path))) {
        if (const int result = openTable(path, writingFolder(path), p.table); result != Recoded)
            return result;
    } else {
        p.table = platform::openForReading(path);
        if (!p.table.file) {
            recodeDetails.problem = p.table.reason;
            return OpenFailed;
        }
    }
    const int result = prepare(path, p, false);
    if (result == Recoded)
        noteIndexFiles(path, p.structure);
    return result;
}
