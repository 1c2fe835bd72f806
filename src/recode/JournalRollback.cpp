// Rolling a journal back: what lies beside a table, and the original bytes put back.
#include "recode/RecodeJournal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "dbf/FilesBeside.h"
#include "recode/JournalFormat.h"
#include "platform/ReplacingTextFile.h"

using namespace journal_format;

namespace {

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

// The head of the layout's version, each of its parts taken once the lengths before it are
// known: nothing when it was never written whole. Version 2 names its holder after the magic.
std::optional<std::string> readHead(PieceReader& journal, int version)
{
    std::string head;
    if (!journal.take(head, sizeof MAGIC)
        || (version == 2 && (!journal.take(head, TOKEN_AT + 2 - sizeof MAGIC) || !journal.take(head, lastNumber(head, 2))))
        || !journal.take(head, 8 + 2) || !journal.take(head, lastNumber(head, 2) + 2)
        || !journal.take(head, lastNumber(head, 2) + 4))
        return std::nullopt;
    const std::uint64_t textLength = lastNumber(head, 4);
    if (textLength > MOST_ENTRY_BYTES || !journal.take(head, textLength + CHECKSUM_BYTES))
        return std::nullopt;
    return head;
}

// The layout the journal's first bytes name: 2, 1 (read, never written) or 0 for neither;
// nothing when they cannot be read. One that ends inside them is taken as version 2: its head
// is not whole either way. `zeros` tells whether they are all zero bytes.
std::optional<int> layoutOf(platform::File& journal, std::uint64_t size, bool& zeros)
{
    char prefix[sizeof MAGIC] = {};
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof MAGIC, size));
    if (journal.readAt(0, prefix, length) != length)
        return std::nullopt;
    zeros = std::all_of(prefix, prefix + length, [](char c) { return c == 0; });
    if (std::memcmp(prefix, MAGIC, length) == 0)
        return 2;
    return std::memcmp(prefix, MAGIC_1, length) == 0 ? 1 : 0;
}

// The name of a journal rolled back goes, while it is still held. Should the folder not be
// synced after, a journal brought back by a power cut only finds the same bytes in place.
Rollback removeRolledBack(const std::string& path, const std::string& folder, bool found, std::string& reason)
{
    // A run's own journal whose name someone else took away needs no removing.
    if (!platform::removeFile(path, reason) && (found || platform::nameExists(path)))
        return Rollback::Failed;
    platform::syncFolder(folder);
    return Rollback::RolledBack;
}

// The head as read: whole, or nothing.
struct Head {
    bool held = false;
    std::string holder;
    JournalHead content;
};

// A version-1 head names no holder: held by nobody but its lock.
std::optional<Head> parseHead(const std::optional<std::string>& bytes, int version)
{
    if (!bytes)
        return std::nullopt;
    Reader reader{bytes->data(), bytes->size(), sizeof MAGIC};
    Head head;
    if (version == 2) {
        head.held = reader.number(1) != 0;
        head.holder = reader.text(2);
    }
    head.content.tableSize = reader.number(8);
    head.content.memoName = reader.text(2);
    head.content.codePageName = reader.text(2);
    head.content.codePageText = reader.text(4);
    if (!reader.checked(version == 2 ? TOKEN_AT : 0))
        return std::nullopt;
    return head;
}

// How the journal ends: in its seal, written only once everything before it is durable; in
// the mark that its recoding is done, written over the seal; or in neither. Nothing when it
// cannot be read.
enum class Ending { Open, Sealed, Done };

std::optional<Ending> endingOf(platform::File& journal, std::uint64_t size)
{
    if (size < SEAL_BYTES)
        return Ending::Open;
    const std::uint64_t sealAt = size - SEAL_BYTES;
    char seal[SEAL_BYTES];
    if (journal.readAt(sealAt, seal, SEAL_BYTES) != SEAL_BYTES)
        return std::nullopt;
    Reader fields{seal, SEAL_BYTES};
    const std::uint64_t mark = fields.number(1);
    if (fields.number(8) != sealAt || fields.number(4) != 0 || !fields.checked(0))
        return Ending::Open;
    if (mark == static_cast<std::uint64_t>(JournalTarget::Seal))
        return Ending::Sealed;
    return mark == static_cast<std::uint64_t>(JournalTarget::Done) ? Ending::Done : Ending::Open;
}

// A holder that still runs, or may: in words, why its journal is not another run's to touch;
// empty when it has ended or let the journal go.
std::string liveHolder(const Head& head)
{
    if (!head.held)
        return "";
    switch (platform::processState(head.holder)) {
    case platform::ProcessState::Ended:
        return "";
    case platform::ProcessState::Running:
        return TABLE_IN_USE;
    case platform::ProcessState::OtherMachine:
        return "журнал перекодировки ведёт запуск на компьютере " + platform::machineOf(head.holder)
               + ": откатить его может только запуск там, когда тот прерван";
    case platform::ProcessState::Unknown:
        break;
    }
    return "идёт ли перекодировка, начатая другим запуском, узнать не удалось";
}

// The bytes at the offset made equal to `data`, writing only those that differ: a rollback
// needs no new space for what never changed (a sparse file's holes stay holes).
bool putBack(platform::File& file, std::uint64_t offset, const char* data, std::size_t length, std::vector<char>& now,
             std::string& reason)
{
    now.resize(length);
    const std::optional<std::size_t> got = file.readAt(offset, now.data(), length);
    if (!got || *got != length) {
        reason = got ? "файл стал короче во время отката" : file.lastError();
        return false;
    }
    for (std::size_t at = 0; at < length;) {
        if (now[at] == data[at]) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < length && now[end] != data[end])
            ++end;
        if (!file.writeAt(offset + at, data + at, end - at)) {
            reason = file.lastError();
            return false;
        }
        at = end;
    }
    return true;
}

// The code-page file's text put back where it differs, by a new file inside the folder renamed
// over it; one that is a link is never the recoding's to have changed.
bool putBackCodePage(const std::string& path, const std::string& text, const std::string& writingFolder,
                     std::string& reason)
{
    if (platform::nameType(path) == platform::NameType::Link)
        return true;
    platform::OpenedFile opened = platform::openForReading(path);
    if (opened.file) {
        std::string now(text.size() + 1, '\0');
        const std::optional<std::size_t> got = opened.file->readAt(0, now.data(), now.size());
        if (got && *got == text.size() && now.compare(0, text.size(), text) == 0)
            return true;
    }
    platform::Replacement replacement;
    if (!replacement.prepare(path, text, reason))
        return false;
    if (!platform::liesInside(replacement.file(), writingFolder)) {
        reason = "файл кодовой страницы " + path + " оказался за пределами папки " + writingFolder;
        return false;
    }
    if (!replacement.put(reason))
        return false;
    platform::syncFolder(platform::folderOf(path));
    return true;
}

}  // namespace

JournalBeside journalBeside(const std::string& tablePath)
{
    const std::string path = journalPathOf(tablePath);
    if (platform::nameType(path) != platform::NameType::RegularFile)
        return JournalBeside::None;
    // A recoding holds its journal from the moment it has its name until its name is gone; so
    // does a rollback. Where locks are not shared, its head names its holder.
    const std::optional<platform::FileHold> hold = platform::lookAtHold(path);
    if (!hold)
        return JournalBeside::Unknown;
    if (hold->held)
        return JournalBeside::Running;
    if (hold->size == 0)
        return JournalBeside::None;
    platform::OpenedFile opened = platform::openForReading(path);
    if (!opened.file)
        return JournalBeside::Unknown;
    const std::optional<Ending> ending = endingOf(*opened.file, hold->size);
    bool zeros = false;
    const std::optional<int> version = layoutOf(*opened.file, hold->size, zeros);
    if (!ending || !version)
        return JournalBeside::Unknown;
    if (*ending == Ending::Done)
        return JournalBeside::None;
    PieceReader reader(*opened.file, hold->size);
    const std::optional<Head> head = *version == 0 ? std::nullopt : parseHead(readHead(reader, *version), *version);
    if (head && !liveHolder(*head).empty())
        return JournalBeside::Running;
    return *ending == Ending::Sealed ? JournalBeside::Left : JournalBeside::None;
}

Rollback rollBackJournal(const std::string& tablePath, platform::File& table, const std::string& writingFolder,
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
        if (opened.status == platform::OpenStatus::Locked) {
            reason = TABLE_IN_USE;
            return Rollback::InUse;
        }
        if (!opened.file) {
            reason = "журнал " + path + " не открыт: " + opened.reason;
            return Rollback::Failed;
        }
        journalFile = opened.file.get();
    }
    const std::optional<std::uint64_t> journalSize = journalFile->size();
    const std::optional<Ending> ending = journalSize ? endingOf(*journalFile, *journalSize) : std::nullopt;
    bool zeros = false;
    const std::optional<int> version = journalSize ? layoutOf(*journalFile, *journalSize, zeros) : std::nullopt;
    if (!ending || !version) {
        reason = "журнал " + path + " не прочитан: " + journalFile->lastError();
        return Rollback::Failed;
    }
    // The run's own journal is rolled back whatever it says: the run is undoing its recoding.
    const bool sealed = *ending == Ending::Sealed || (!found && *ending == Ending::Done);
    const std::string folder = platform::folderOf(tablePath);
    if (*version == 0) {
        // A head of zeros is one that never reached the disk: without a seal, nothing was
        // written under it; with one, it was lost since.
        if (!zeros) {
            reason = path + " не является журналом перекодировки";
            return Rollback::Foreign;
        }
        if (!sealed)
            return removeRolledBack(path, folder, found, reason);
        reason = "журнал перекодировки " + path + " повреждён: его начало не читается";
        return Rollback::Failed;
    }
    PieceReader journal(*journalFile, *journalSize);
    const std::optional<Head> read = parseHead(readHead(journal, *version), *version);
    if (!journal.failed.empty()) {
        reason = "журнал " + path + " не прочитан: " + journal.failed;
        return Rollback::Failed;
    }
    if (!read) {
        if (!sealed)  // never made durable, so nothing was written after it
            return removeRolledBack(path, folder, found, reason);
        reason = "журнал перекодировки " + path + " повреждён: его начало не читается";
        return Rollback::Failed;
    }
    const JournalHead& head = read->content;
    // The recoding writes only the memo and code-page files it finds beside the table: a
    // journal that names any other file is not its own.
    const auto foreignName = [&](const std::string& name, const std::vector<std::string>& extensions) {
        return !name.empty() && !isNameBeside(tablePath, name, extensions);
    };
    if (foreignName(head.memoName, {".fpt", ".dbt"}) || foreignName(head.codePageName, {".cpg"})) {
        reason = path + " называет файл, который не лежит рядом с таблицей как её мемо-файл или файл кодовой "
                 "страницы: это не её журнал перекодировки, он и таблица оставлены как есть";
        return Rollback::Foreign;
    }
    if (found) {
        if (std::string live = liveHolder(*read); !live.empty()) {
            reason = std::move(live);
            return Rollback::InUse;
        }
    }
    // A journal not sealed was never acted on, and one marked done has nothing left to undo:
    // the table is as if there were none.
    if (!sealed)
        return removeRolledBack(path, folder, found, reason);

    std::unique_ptr<platform::File> ownMemo;
    if (!head.memoName.empty() && memo == nullptr) {
        platform::OpenedFile memoFile = platform::openForUpdate(folder + head.memoName);
        if (!memoFile.file) {
            reason = "файл примечаний " + folder + head.memoName + " не открыт: " + memoFile.reason;
            return Rollback::Failed;
        }
        ownMemo = std::move(memoFile.file);
        memo = ownMemo.get();
        if (!platform::liesInside(*memo, writingFolder)) {
            reason = "файл примечаний " + folder + head.memoName + " лежит за пределами папки " + writingFolder;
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
    journal.endAt(*journalSize - SEAL_BYTES);
    std::string entry;
    std::vector<char> now;
    bool intact = true;
    while (!journal.atEnd()) {
        entry.clear();
        if (!journal.take(entry, ENTRY_HEAD_BYTES)) {
            intact = false;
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
            if (inside > 0 && !putBack(*file, position, runs.data + runs.at, static_cast<std::size_t>(inside), now, reason))
                return Rollback::Failed;
            runs.at += static_cast<std::size_t>(length);
            position += length;
        }
    }
    if (!journal.failed.empty()) {
        reason = "журнал " + path + " не прочитан: " + journal.failed;
        return Rollback::Failed;
    }
    if (!intact) {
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
    if (!head.codePageName.empty()
        && !putBackCodePage(folder + head.codePageName, head.codePageText, writingFolder, reason))
        return Rollback::Failed;
    if (!whole) {
        reason = "размер таблицы изменился после сбоя: восстановлено то, что в ней осталось";
        return Rollback::Failed;
    }
    return removeRolledBack(path, folder, found, reason);
}
