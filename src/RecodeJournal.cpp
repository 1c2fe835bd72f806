// Journal layout, all numbers little-endian:
//   head:  "QVXJRNL1", u64 table size, u16 + memo name, u16 + code-page file name, u32 + its
//          original text, u64 checksum of all before it
//   entry: u8 target, u64 base offset, u32 payload length, payload, u64 checksum of all before it
//   payload: runs of (varint distance from the previous run's end, varint length, bytes)
//   seal:  the last entry: target 2, base its own offset, no payload
#include "RecodeJournal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "FilesBeside.h"
#include "platform/ReplacingTextFile.h"

namespace {

constexpr char MAGIC[8] = {'Q', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t CHECKSUM_BYTES = 8;
constexpr std::size_t ENTRY_HEAD_BYTES = 1 + 8 + 4;
constexpr std::size_t SEAL_BYTES = ENTRY_HEAD_BYTES + CHECKSUM_BYTES;
// The largest head or entry that rollback accepts.
constexpr std::uint64_t MOST_ENTRY_BYTES = std::uint64_t{1} << 30;

// Four lanes of eight bytes each: fast over large entries, and any changed or lost byte shows.
std::uint64_t checksum(const char* data, std::size_t length)
{
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0, 0x082EFA98EC4E6C89};
    std::size_t at = 0;
    for (; at + 32 <= length; at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, data + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * MULTIPLIER;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    std::uint64_t sum = lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
    for (; at < length; ++at)
        sum = (sum ^ static_cast<unsigned char>(data[at])) * 0x100000001B3;
    return sum ^ length;
}

void putNumber(std::vector<char>& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putVarint(std::vector<char>& bytes, std::uint64_t value)
{
    for (; value >= 0x80; value >>= 7)
        bytes.push_back(static_cast<char>(value | 0x80));
    bytes.push_back(static_cast<char>(value));
}

void putText(std::vector<char>& bytes, const std::string& text, int lengthBytes)
{
    putNumber(bytes, text.size(), lengthBytes);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void putChecksum(std::vector<char>& bytes, std::size_t from)
{
    putNumber(bytes, checksum(bytes.data() + from, bytes.size() - from), 8);
}

// Reading the journal back, bounds checked.
struct Reader {
    const char* data;
    std::size_t length;
    std::size_t at = 0;
    bool ok = true;

    std::uint64_t number(int count)
    {
        if (!ok || length - at < static_cast<std::size_t>(count))
            return ok = false, 0;
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
        at += static_cast<std::size_t>(count);
        return value;
    }

    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        for (int shift = 0; ok && shift < 64; shift += 7) {
            if (at == length)
                return ok = false, 0;
            const auto byte = static_cast<unsigned char>(data[at++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        return ok = false, 0;
    }

    std::string text(int lengthBytes)
    {
        const std::uint64_t size = number(lengthBytes);
        if (!ok || length - at < size)
            return ok = false, std::string();
        std::string value(data + at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
        return value;
    }

    // The checksum over [from, at) matches the one that follows.
    bool checked(std::size_t from)
    {
        const std::uint64_t expected = checksum(data + from, at - from);
        return number(8) == expected && ok;
    }
};

std::uint64_t wordAt(const char* bytes, std::size_t at)
{
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    return word;
}

// Where the run of differing bytes that begins at `at` ends. It goes on eight bytes at a time
// while the eight bytes differ anywhere, so equal stretches shorter than about 16 bytes stay in
// the run: they cost less there than a new run would.
std::size_t runEnd(const char* original, const char* changed, std::size_t at, std::size_t length)
{
    std::size_t end = at + 1;
    while (end + 8 <= length && wordAt(original, end) != wordAt(changed, end))
        end += 8;
    if (end + 8 > length) {
        for (std::size_t tail = end; tail < length; ++tail) {
            if (original[tail] != changed[tail])
                end = tail + 1;
        }
    }
    while (original[end - 1] == changed[end - 1])
        --end;
    return end;
}

// Appends the runs of `original` that differ from `changed`.
void putRuns(std::vector<char>& payload, const char* original, const char* changed, std::size_t length)
{
    std::size_t previousEnd = 0;
    std::size_t at = 0;
    while (at < length) {
        while (at + 8 <= length && wordAt(original, at) == wordAt(changed, at))
            at += 8;
        while (at < length && original[at] == changed[at])
            ++at;
        if (at == length)
            break;
        const std::size_t end = runEnd(original, changed, at, length);
        putVarint(payload, at - previousEnd);
        putVarint(payload, end - at);
        payload.insert(payload.end(), original + at, original + end);
        previousEnd = at = end;
    }
}

// The journal read back a piece at a time, so that no more than one entry is held at once
// whatever the journal's size.
class PieceReader {
public:
    PieceReader(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}

    // Appends the next `count` bytes to `piece`: false when the journal ends before them (a
    // piece cut short) or the read fails (then `failed` holds the reason).
    bool take(std::string& piece, std::uint64_t count)
    {
        if (count > size_ - at_)
            return false;
        const std::size_t start = piece.size();
        piece.resize(start + static_cast<std::size_t>(count));
        const std::optional<std::size_t> got = file_.readAt(at_, piece.data() + start, static_cast<std::size_t>(count));
        if (!got || *got != count) {
            failed = got ? "журнал перекодировки прочитан не полностью" : file_.lastError();
            return false;
        }
        at_ += count;
        return true;
    }
    bool atEnd() const { return at_ == size_; }
    // The journal ends here for what follows.
    void endAt(std::uint64_t size) { size_ = std::max(at_, std::min(size_, size)); }

    std::string failed;

private:
    platform::File& file_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
};

// Number `count` bytes long, little-endian, at the end of the piece.
std::uint64_t lastNumber(const std::string& piece, int count)
{
    Reader reader{piece.data(), piece.size(), piece.size() - static_cast<std::size_t>(count)};
    return reader.number(count);
}

// The head, each of its parts taken once the lengths before it are known: nothing when it was
// never written whole.
std::optional<std::string> readHead(PieceReader& journal)
{
    std::string head;
    if (!journal.take(head, sizeof MAGIC + 8 + 2) || !journal.take(head, lastNumber(head, 2) + 2)
        || !journal.take(head, lastNumber(head, 2) + 4))
        return std::nullopt;
    const std::uint64_t textLength = lastNumber(head, 4);
    if (textLength > MOST_ENTRY_BYTES || !journal.take(head, textLength + CHECKSUM_BYTES))
        return std::nullopt;
    return head;
}

}  // namespace

std::string journalPathOf(const std::string& tablePath) { return tablePath + ".qvjournal"; }

bool beginJournal(JournalWriter& journal, const std::string& tablePath, const JournalHead& head, std::string& reason)
{
    journal.path = journalPathOf(tablePath);
    // The original bytes are as private as the table's: its owner alone reads them.
    platform::OpenedFile created = platform::createNew(journal.path, true);
    if (!created.file) {
        reason = "журнал " + journal.path + " не создан: " + created.reason;
        return false;
    }
    journal.file = std::move(created.file);
    std::vector<char>& bytes = journal.entry;
    bytes.assign(MAGIC, MAGIC + sizeof MAGIC);
    putNumber(bytes, head.tableSize, 8);
    putText(bytes, head.memoName, 2);
    putText(bytes, head.codePageName, 2);
    putText(bytes, head.codePageText, 4);
    putChecksum(bytes, 0);
    // Made durable with the entries, before any byte of the table is written.
    if (!journal.file->writeAt(0, bytes.data(), bytes.size())) {
        reason = journal.file->lastError();
        return false;
    }
    journal.end = bytes.size();
    return true;
}

bool journalChanges(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                    const char* changed, std::size_t length, std::string& reason)
{
    std::vector<char>& bytes = journal.entry;
    bytes.clear();
    bytes.push_back(static_cast<char>(target));
    putNumber(bytes, offset, 8);
    putNumber(bytes, 0, 4);  // the payload's length, filled in below
    putRuns(bytes, original, changed, length);
    const std::size_t payload = bytes.size() - ENTRY_HEAD_BYTES;
    if (payload == 0)
        return true;
    for (int i = 0; i < 4; ++i)
        bytes[9 + i] = static_cast<char>((payload >> (8 * i)) & 0xFF);
    putChecksum(bytes, 0);
    if (!journal.file->writeAt(journal.end, bytes.data(), bytes.size())) {
        reason = journal.file->lastError();
        return false;
    }
    journal.end += bytes.size();
    return true;
}

bool commitJournal(JournalWriter& journal, std::string& reason)
{
    std::vector<char>& seal = journal.entry;
    seal.clear();
    seal.push_back(static_cast<char>(JournalTarget::Seal));
    putNumber(seal, journal.end, 8);
    putNumber(seal, 0, 4);
    putChecksum(seal, 0);
    if (!journal.file->writeAt(journal.end, seal.data(), seal.size())) {
        reason = journal.file->lastError();
        return false;
    }
    journal.end += seal.size();
    if (!journal.file->sync()) {
        reason = journal.file->lastError();
        return false;
    }
    if (!platform::syncFolder(platform::folderOf(journal.path))) {
        reason = "папка журнала " + journal.path + " не записана на диск";
        return false;
    }
    return true;
}

bool removeJournal(JournalWriter& journal, std::string& reason)
{
    if (!platform::removeFile(journal.path, reason))
        return false;
    // Its bytes were made durable entry by entry: a failing close loses nothing.
    if (journal.file)
        journal.file->close();
    journal.file.reset();
    // The removal is made durable too: a journal brought back by a power cut would roll a
    // reported recoding back. Should that sync fail, the table is still whole and on the disk;
    // nothing is left to undo.
    platform::syncFolder(platform::folderOf(journal.path));
    return true;
}

void letGoOfJournal(JournalWriter& journal) { journal.file.reset(); }

namespace {

// The name of a journal rolled back goes, while it is still held. Should the folder not be
// synced after, a journal brought back by a power cut only rolls back the same bytes again.
Rollback removeRolledBack(const std::string& path, const std::string& folder, bool found, std::string& reason)
{
    // A run's own journal whose name someone else took away needs no removing.
    if (!platform::removeFile(path, reason) && (found || platform::nameExists(path)))
        return Rollback::Failed;
    platform::syncFolder(folder);
    return Rollback::RolledBack;
}

}  // namespace

JournalBeside journalBeside(const std::string& tablePath)
{
    const std::string path = journalPathOf(tablePath);
    if (platform::nameType(path) != platform::NameType::RegularFile)
        return JournalBeside::None;
    // A recoding holds its journal from the moment it creates it (see createNew) until its
    // name is gone; so does a rollback.
    const std::optional<platform::FileHold> hold = platform::lookAtHold(path);
    if (!hold)
        return JournalBeside::Unknown;
    if (hold->held)
        return JournalBeside::Running;
    return hold->size == 0 ? JournalBeside::None : JournalBeside::Left;
}

Rollback rollBackJournal(const std::string& tablePath, platform::File& table, const std::string& inside,
                         std::string& reason, platform::File* memo, platform::File* journalFile)
{
    const bool found = journalFile == nullptr;
    const std::string path = journalPathOf(tablePath);
    switch (found ? platform::nameType(path) : platform::NameType::RegularFile) {
    case platform::NameType::Missing:
        return Rollback::NoJournal;
    case platform::NameType::RegularFile:
        break;
    default:
        reason = path + " не является журналом перекодировки";
        return Rollback::Foreign;
    }
    platform::OpenedFile opened;
    if (found) {
        opened = platform::openRemovableForUpdate(path);
        // Another run's look at it (see journalBeside) lasts an instant.
        for (int attempt = 0; !opened.file && opened.status == platform::OpenStatus::Locked && attempt < 50; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            opened = platform::openRemovableForUpdate(path);
        }
        // One that cannot be written to can still be read back.
        if (!opened.file && opened.status != platform::OpenStatus::Locked)
            opened = platform::openForReading(path);
        if (!opened.file) {
            reason = "журнал " + path + " не открыт: " + opened.reason;
            return Rollback::Failed;
        }
        journalFile = opened.file.get();
    }
    const std::optional<std::uint64_t> journalSize = journalFile->size();
    char prefix[sizeof MAGIC];
    const std::size_t prefixLength = journalSize ? static_cast<std::size_t>(std::min<std::uint64_t>(sizeof MAGIC, *journalSize)) : 0;
    if (!journalSize || journalFile->readAt(0, prefix, prefixLength) != prefixLength) {
        reason = "журнал " + path + " не прочитан: " + journalFile->lastError();
        return Rollback::Failed;
    }
    if (std::memcmp(prefix, MAGIC, prefixLength) != 0) {
        reason = path + " не является журналом перекодировки";
        return Rollback::Foreign;
    }
    PieceReader journal(*journalFile, *journalSize);
    const std::optional<std::string> headBytes = readHead(journal);
    if (!journal.failed.empty()) {
        reason = "журнал " + path + " не прочитан: " + journal.failed;
        return Rollback::Failed;
    }
    JournalHead head;
    bool headWhole = false;
    if (headBytes) {
        Reader reader{headBytes->data(), headBytes->size(), sizeof MAGIC};
        head.tableSize = reader.number(8);
        head.memoName = reader.text(2);
        head.codePageName = reader.text(2);
        head.codePageText = reader.text(4);
        headWhole = reader.checked(0);
    }
    const std::string folder = platform::folderOf(tablePath);
    // The recoding writes only the memo and code-page files it finds beside the table: a
    // journal that names any other file is not its own.
    const auto foreignName = [&](const std::string& name, const std::vector<std::string>& extensions) {
        return !name.empty() && !isNameBeside(tablePath, name, extensions);
    };
    if (headWhole && (foreignName(head.memoName, {".fpt", ".dbt"}) || foreignName(head.codePageName, {".cpg"}))) {
        reason = path + " называет файл, который не лежит рядом с таблицей как её мемо-файл или файл кодовой "
                 "страницы: это не её журнал перекодировки, он и таблица оставлены как есть";
        return Rollback::Foreign;
    }
    if (!headWhole) {
        // The head was never made durable, so nothing was written after it.
        return removeRolledBack(path, folder, found, reason);
    }

    std::unique_ptr<platform::File> ownMemo;
    if (!head.memoName.empty() && memo == nullptr) {
        platform::OpenedFile memoFile = platform::openForUpdate(folder + head.memoName);
        if (!memoFile.file) {
            reason = "файл примечаний " + folder + head.memoName + " не открыт: " + memoFile.reason;
            return Rollback::Failed;
        }
        ownMemo = std::move(memoFile.file);
        memo = ownMemo.get();
        if (!platform::liesInside(*memo, inside)) {
            reason = "файл примечаний " + folder + head.memoName + " лежит за пределами папки " + inside;
            return Rollback::Failed;
        }
    }

    // A file that another program cut short or grew gets back what lies inside it, and the
    // rollback fails: the journal stays for whoever sorts the table out.
    const std::optional<std::uint64_t> tableSize = table.size();
    const std::optional<std::uint64_t> memoSize = memo != nullptr ? memo->size() : std::optional<std::uint64_t>(0);
    if (!tableSize || !memoSize) {
        reason = tableSize ? memo->lastError() : table.lastError();
        return Rollback::Failed;
    }
    bool whole = *tableSize == head.tableSize;
    if (found && !whole) {
        // Found later, on a table of another size: whatever was done to it since, the old
        // bytes are not put over it.
        reason = "размер таблицы изменился после сбоя";
        return Rollback::Failed;
    }
    // A sealed journal was whole before anything else was written.
    bool sealed = false;
    if (*journalSize >= headBytes->size() + SEAL_BYTES) {
        const std::uint64_t sealAt = *journalSize - SEAL_BYTES;
        char seal[SEAL_BYTES];
        if (journalFile->readAt(sealAt, seal, SEAL_BYTES) != SEAL_BYTES) {
            reason = "журнал " + path + " не прочитан: " + journalFile->lastError();
            return Rollback::Failed;
        }
        Reader fields{seal, SEAL_BYTES};
        sealed = fields.number(1) == static_cast<std::uint64_t>(JournalTarget::Seal) && fields.number(8) == sealAt
                 && fields.number(4) == 0 && fields.checked(0);
        if (sealed)
            journal.endAt(sealAt);
    }
    std::string entry;
    bool intact = true;
    while (!journal.atEnd()) {
        entry.clear();
        if (!journal.take(entry, ENTRY_HEAD_BYTES)) {
            intact = false;  // cut short: its window was never written, unless the journal is sealed
            break;
        }
        Reader fields{entry.data(), entry.size()};
        const auto target = static_cast<JournalTarget>(fields.number(1));
        const std::uint64_t base = fields.number(8);
        const std::uint64_t payload = fields.number(4);
        if (payload > MOST_ENTRY_BYTES || !journal.take(entry, payload + CHECKSUM_BYTES)) {
            intact = false;
            break;
        }
        const std::size_t payloadEnd = ENTRY_HEAD_BYTES + static_cast<std::size_t>(payload);
        Reader checked{entry.data(), entry.size(), payloadEnd};
        if (!checked.checked(0)) {
            intact = false;
            break;
        }
        platform::File* file = target == JournalTarget::Memo ? memo : &table;
        if (file == nullptr || (target != JournalTarget::Memo && target != JournalTarget::Table)) {
            reason = "журнал перекодировки повреждён";
            return Rollback::Failed;
        }
        Reader runs{entry.data(), payloadEnd, ENTRY_HEAD_BYTES};
        std::uint64_t position = base;
        while (runs.ok && runs.at < payloadEnd) {
            position += runs.varint();
            const std::uint64_t length = runs.varint();
            if (!runs.ok || length > payloadEnd - runs.at)
                break;
            const std::uint64_t size = target == JournalTarget::Memo ? *memoSize : *tableSize;
            const std::uint64_t inside = position < size ? std::min(length, size - position) : 0;
            whole = whole && inside == length;
            if (inside > 0 && !file->writeAt(position, runs.data + runs.at, static_cast<std::size_t>(inside))) {
                reason = file->lastError();
                return Rollback::Failed;
            }
            runs.at += static_cast<std::size_t>(length);
            position += length;
        }
    }
    if (!journal.failed.empty()) {
        reason = "журнал " + path + " не прочитан: " + journal.failed;
        return Rollback::Failed;
    }
    if (sealed && !intact) {
        reason = "журнал перекодировки " + path + " повреждён: восстановлено то, что в нём цело";
        return Rollback::Failed;
    }
    if (!table.sync()) {
        reason = table.lastError();
        return Rollback::Failed;
    }
    if (memo != nullptr && !memo->sync()) {
        reason = memo->lastError();
        return Rollback::Failed;
    }
    if (!head.codePageName.empty() && !platform::replaceContent(folder + head.codePageName, head.codePageText, reason))
        return Rollback::Failed;
    if (!whole) {
        reason = "размер таблицы изменился после сбоя: восстановлено то, что в ней осталось";
        return Rollback::Failed;
    }
    return removeRolledBack(path, folder, found, reason);
}
