// Rolling a journal back: the rules on what a journal found says, and the original bytes put back.
#include "recode/JournalRollback.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "dbf/FilesBeside.h"
#include "recode/FileReplacement.h"
#include "recode/JournalReader.h"
#include "recode/RecodeContext.h"
#include "recode/WindowPutBack.h"

namespace {

// One rollback: where it works, and whose journal it undoes.
struct RollbackRun {
    recode::Storage& storage;
    const std::string& tablePath;
    const std::string& writingFolder;  // every file written lies inside it
    std::string path;                  // the journal's
    std::string folder;                // the table's own
    bool found;                        // left by an earlier run, not the run's own
    std::string& reason;
    bool section = false;  // a section of a group journal: the group settles it, nothing is removed
};

// The name of a journal rolled back goes, while it is still held. Should the folder not be
// synced after, a journal brought back by a power cut only finds the same bytes in place.
Rollback removeRolledBack(RollbackRun& run)
{
    if (run.section)
        return Rollback::RolledBack;
    // A run's own journal whose name someone else took away needs no removing.
    if (!run.storage.removeFile(run.path, run.reason) && (run.found || run.storage.nameExists(run.path)))
        return Rollback::Failed;
    run.storage.syncFolder(run.folder);
    return Rollback::RolledBack;
}

std::string liveHolder(const JournalHeadRead& head) { return liveHolderOf(head.held, head.holder); }

// The journal an earlier run left beside the table, opened and held (or, where it cannot be
// written to, opened to be read back): nothing then, else what becomes of the rollback.
std::optional<Rollback> openFoundJournal(RollbackRun& run, platform::OpenedFile& opened)
{
    switch (run.storage.nameType(run.path)) {
    case platform::NameType::Missing:
        return Rollback::NoJournal;
    case platform::NameType::RegularFile:
        break;
    default:
        run.reason = run.path + " не является журналом перекодировки";
        return Rollback::Foreign;
    }
    // Another run's look at it (see journalBeside) lasts an instant: it is waited for up to half a
    // second in all, however long each open waits by itself (on Windows, for a scanner's hold).
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    opened = run.storage.openRemovableForUpdate(run.path);
    while (!opened.file && opened.status == platform::OpenStatus::Locked
           && std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opened = run.storage.openRemovableForUpdate(run.path);
    }
    if (!opened.file && opened.status != platform::OpenStatus::Locked)
        opened = run.storage.openForReading(run.path);
    if (opened.status == platform::OpenStatus::Locked) {
        run.reason = TABLE_IN_USE;
        return Rollback::InUse;
    }
    if (!opened.file) {
        run.reason = "журнал " + run.path + " не открыт: " + opened.reason;
        return Rollback::Failed;
    }
    return std::nullopt;
}

// What the journal's layout, head and end say before a byte is put back: nothing when its
// entries are to be put back, else what becomes of it.
std::optional<Rollback> ruleOnOpening(RollbackRun& run, const JournalReader& journal)
{
    // The run's own journal is rolled back whatever it says: the run is undoing its recoding.
    const JournalEnding ending = journal.ending();
    const bool sealed = ending == JournalEnding::Sealed || (!run.found && ending == JournalEnding::Done);
    if (journal.layout() == 0 && !journal.zeros()) {
        run.reason = run.path + " не является журналом перекодировки";
        return Rollback::Foreign;
    }
    if (!journal.failure().empty()) {
        run.reason = "журнал " + run.path + " не прочитан: " + journal.failure();
        return Rollback::Failed;
    }
    // The run's own journal was durable, seal and all, before the table was written: a seal that
    // no longer matches is a journal damaged since, and it stays.
    if (!run.found && journal.sealUnmatched()) {
        run.reason = "журнал перекодировки " + run.path + " повреждён: его печать не сходится с записанным";
        return Rollback::Failed;
    }
    // A seal that does not match what lies before it, its head lost: its entries tell whether it
    // was acted on.
    if (!journal.head() && journal.sealUnmatched())
        return std::nullopt;
    // A head not whole (or of zeros) is one that never reached the disk: without a seal, nothing
    // was written under it; with one, it was lost since.
    if (!journal.head()) {
        if (!sealed)
            return removeRolledBack(run);
        run.reason = "журнал перекодировки " + run.path + " повреждён: его начало не читается";
        return Rollback::Failed;
    }
    const JournalHead& head = journal.head()->content;
    // The recoding writes only the memo and code-page files it finds beside the table: a
    // journal that names any other file is not its own.
    const auto foreignName = [&](const std::string& name, const std::vector<std::string>& extensions) {
        return !name.empty() && !isNameBeside(run.tablePath, name, extensions);
    };
    if (foreignName(head.memoName, {".fpt", ".dbt"}) || foreignName(head.codePageName, {".cpg"})) {
        run.reason = run.path + " называет файл, который не лежит рядом с таблицей как её мемо-файл или файл кодовой "
                                "страницы: это не её журнал перекодировки, он и таблица оставлены как есть";
        return Rollback::Foreign;
    }
    if (run.found) {
        if (std::string live = liveHolder(*journal.head()); !live.empty()) {
            run.reason = std::move(live);
            return Rollback::InUse;
        }
    }
    // A journal not sealed was never acted on, and one marked done has nothing left to undo:
    // the table is as if there were none.
    if (!sealed && !journal.sealUnmatched())
        return removeRolledBack(run);
    return std::nullopt;
}

// The memo file the journal names, opened here inside the folder when the run gave none.
bool openNamedMemo(RollbackRun& run, const JournalHead& head, platform::File*& memo,
                   std::unique_ptr<platform::File>& own)
{
    if (head.memoName.empty() || memo != nullptr)
        return true;
    const std::string path = run.folder + head.memoName;
    platform::OpenedFile opened = run.storage.openForUpdate(path);
    if (!opened.file) {
        run.reason = "файл примечаний " + path + " не открыт: " + opened.reason;
        return false;
    }
    own = std::move(opened.file);
    memo = own.get();
    if (!platform::liesInside(*memo, run.writingFolder)) {
        run.reason = "файл примечаний " + path + " лежит за пределами папки " + run.writingFolder;
        return false;
    }
    return true;
}

// The files to put back into, with the sizes they have now.
struct PutBackTargets {
    platform::File& table;
    platform::File* memo;
    std::uint64_t tableSize;
    std::uint64_t memoSize;
};

// Whether the file holds `data` at the position; false too where it ends before.
bool fileHolds(platform::File& file, std::uint64_t size, std::uint64_t position, const char* data, std::uint64_t length,
               bool& holds, std::string& reason)
{
    constexpr std::size_t PIECE = std::size_t{64} << 10;
    holds = position <= size && length <= size - position;
    char now[PIECE];
    for (std::uint64_t done = 0; holds && done < length;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(PIECE, length - done));
        const std::optional<std::size_t> got = file.readAt(position + done, now, piece);
        if (!got) {
            reason = file.lastError();
            return false;
        }
        holds = *got == piece && std::memcmp(now, data + done, piece) == 0;
        done += piece;
    }
    return true;
}

// A journal whose seal does not match what lies before it: never acted on while the files hold
// the original bytes of every whole entry in it (the table is written only once the journal is
// durable, seal and all), and then it goes; damaged since where they do not, or where an entry's
// file is not known, and then it stays and nothing is written. A broken entry proves nothing
// either way: a power cut leaves one, so the entries after it are read on.
Rollback ruleOnUnmatchedSeal(RollbackRun& run, JournalReader& journal, const PutBackTargets& files)
{
    JournalEntry entry;
    EntryState state;
    while ((state = journal.nextEntry(entry)) == EntryState::Whole || state == EntryState::Broken) {
        if (state == EntryState::Broken)
            continue;
        const bool toMemo = entry.target == static_cast<std::uint64_t>(JournalTarget::Memo);
        platform::File* file = toMemo ? files.memo : &files.table;
        bool untouched = file != nullptr
                         && (toMemo || entry.target == static_cast<std::uint64_t>(JournalTarget::Table));
        const std::uint64_t size = toMemo ? files.memoSize : files.tableSize;
        const bool read =
            untouched && entry.forEachRun([&](std::uint64_t position, const char* data, std::uint64_t length) {
                return fileHolds(*file, size, position, data, length, untouched, run.reason) && untouched;
            });
        if (!read && !untouched && run.reason.empty()) {
            run.reason = "журнал перекодировки " + run.path + " повреждён: его печать не сходится с записанным, а "
                         "таблица после него уже менялась; журнал и таблица оставлены как есть";
        }
        if (!read)
            return Rollback::Failed;
    }
    if (state == EntryState::Failed) {
        run.reason = "журнал " + run.path + " не прочитан: " + journal.failure();
        return Rollback::Failed;
    }
    return removeRolledBack(run);
}

// Every entry's runs put back where they lie inside their files, window by window: `whole`
// turns false for a run that lies past a file's end. Nothing when every entry was whole, else the
// rollback's failure, with what was whole before it put back.
std::optional<Rollback> putBackEntries(RollbackRun& run, JournalReader& journal, const PutBackTargets& files,
                                       bool& whole)
{
    WindowPutBack window(RecodeOptions{}.windowBytes);
    const auto failed = [&](std::string reason) {
        run.reason = std::move(reason);
        std::string ignored;
        window.flush(ignored);
        return Rollback::Failed;
    };
    JournalEntry entry;
    EntryState state;
    while ((state = journal.nextEntry(entry)) == EntryState::Whole) {
        const bool toMemo = entry.target == static_cast<std::uint64_t>(JournalTarget::Memo);
        platform::File* file = toMemo ? files.memo : &files.table;
        if (file == nullptr || (!toMemo && entry.target != static_cast<std::uint64_t>(JournalTarget::Table)))
            return failed("журнал перекодировки повреждён");
        const std::uint64_t size = toMemo ? files.memoSize : files.tableSize;
        const auto insideOf = [size](std::uint64_t position, std::uint64_t length) {
            return position < size ? std::min(length, size - position) : std::uint64_t{0};
        };
        // Where the entry's runs inside the file end: no window is read past them.
        std::uint64_t reach = 0;
        entry.forEachRun([&](std::uint64_t position, const char*, std::uint64_t length) {
            if (const std::uint64_t inside = insideOf(position, length); inside != 0)
                reach = std::max(reach, position + inside);
            return true;
        });
        const bool put = entry.forEachRun([&](std::uint64_t position, const char* data, std::uint64_t length) {
            const std::uint64_t inside = insideOf(position, length);
            whole = whole && inside == length;
            return inside == 0 || window.put(*file, reach, position, data, inside, run.reason);
        });
        if (!put)
            return Rollback::Failed;
    }
    if (state == EntryState::Failed)
        return failed("журнал " + run.path + " не прочитан: " + journal.failure());
    if (state != EntryState::End)
        return failed("журнал перекодировки " + run.path + " повреждён: восстановлено то, что в нём цело");
    if (!window.flush(run.reason))
        return Rollback::Failed;
    return std::nullopt;
}

// Whether the file holds exactly the text; closed again before anything is renamed over it (on
// Windows no file that is open can be replaced).
bool holdsText(recode::Storage& storage, const std::string& path, const std::string& text)
{
    platform::OpenedFile opened = storage.openForReading(path);
    if (!opened.file)
        return false;
    std::string now(text.size() + 1, '\0');
    const std::optional<std::size_t> got = opened.file->readAt(0, now.data(), now.size());
    return got && *got == text.size() && now.compare(0, text.size(), text) == 0;
}

// The code-page file's text put back where it differs, by a new file inside the folder renamed
// over it; one that is a link is never the recoding's to have changed.
bool putBackCodePage(RollbackRun& run, const std::string& path, const std::string& text)
{
    if (run.storage.nameType(path) == platform::NameType::Link || holdsText(run.storage, path, text))
        return true;
    recode::FileReplacement replacement(run.storage);
    if (!replacement.prepare(path, text, run.reason))
        return false;
    if (!platform::liesInside(replacement.file(), run.writingFolder)) {
        run.reason = "файл кодовой страницы " + path + " оказался за пределами папки " + run.writingFolder;
        return false;
    }
    if (!replacement.put(run.reason))
        return false;
    run.storage.syncFolder(platform::folderOf(path));
    return true;
}

// What was put back made durable and the code-page file put back; then the journal goes, unless
// a file's size had changed.
Rollback finishRollback(RollbackRun& run, const PutBackTargets& files, const JournalHead& head, bool whole)
{
    if (!files.table.sync()) {
        run.reason = files.table.lastError();
        return Rollback::Failed;
    }
    if (files.memo != nullptr && !files.memo->sync()) {
        run.reason = files.memo->lastError();
        return Rollback::Failed;
    }
    if (!head.codePageName.empty() && !putBackCodePage(run, run.folder + head.codePageName, head.codePageText))
        return Rollback::Failed;
    if (!whole) {
        run.reason = "размер таблицы изменился после сбоя: восстановлено то, что в ней осталось";
        return Rollback::Failed;
    }
    return removeRolledBack(run);
}

}  // namespace

JournalBeside journalBeside(recode::Storage& storage, const std::string& tablePath)
{
    const std::string path = journalPathOf(tablePath);
    if (storage.nameType(path) != platform::NameType::RegularFile)
        return JournalBeside::None;
    // A recoding holds its journal from the moment it has its name until its name is gone; so
    // does a rollback. Where locks are not shared, its head names its holder.
    const std::optional<platform::FileHold> hold = storage.lookAtHold(path);
    if (!hold)
        return JournalBeside::Unknown;
    if (hold->held)
        return JournalBeside::Running;
    if (hold->size == 0)
        return JournalBeside::None;
    platform::OpenedFile opened = storage.openForReading(path);
    if (!opened.file)
        return JournalBeside::Unknown;
    JournalReader journal(*opened.file, hold->size);
    if (!journal.readOpening())
        return JournalBeside::Unknown;
    if (journal.ending() == JournalEnding::Done)
        return JournalBeside::None;
    if (journal.head() && !liveHolder(*journal.head()).empty())
        return JournalBeside::Running;
    // A seal that does not match tells only with the table's bytes whether it was acted on.
    if (journal.sealUnmatched())
        return JournalBeside::Unknown;
    return journal.ending() == JournalEnding::Sealed ? JournalBeside::Left : JournalBeside::None;
}

namespace {

// The rollback of the journal in the file, held, after the run's rules on how it was found.
Rollback rollBackHeld(RollbackRun& run, platform::File& table, platform::File* memo, platform::File& journalFile)
{
    std::string& reason = run.reason;
    JournalReader journal(journalFile);
    if (!journal.readOpening()) {
        reason = "журнал " + run.path + " не прочитан: " + journal.failure();
        return Rollback::Failed;
    }
    if (const std::optional<Rollback> outcome = ruleOnOpening(run, journal))
        return *outcome;
    const JournalHead head = journal.head() ? journal.head()->content : JournalHead{};
    std::unique_ptr<platform::File> ownMemo;
    if (!openNamedMemo(run, head, memo, ownMemo))
        return Rollback::Failed;

    // A file that another program cut short or grew gets back what lies inside it, and the
    // rollback fails: the journal stays for whoever sorts the table out.
    const std::optional<std::uint64_t> tableSize = table.size();
    const std::optional<std::uint64_t> memoSize = memo != nullptr ? memo->size() : std::optional<std::uint64_t>(0);
    if (!tableSize || !memoSize) {
        reason = tableSize ? memo->lastError() : table.lastError();
        return Rollback::Failed;
    }
    bool whole = *tableSize == head.tableSize;
    if (journal.sealUnmatched())
        return ruleOnUnmatchedSeal(run, journal, PutBackTargets{table, memo, *tableSize, *memoSize});
    if (run.found && !whole) {
        // Found later, on a table of another size: whatever was done to it since, the old
        // bytes are not put over it.
        reason = "размер таблицы изменился после сбоя";
        return Rollback::Failed;
    }
    const PutBackTargets files{table, memo, *tableSize, *memoSize};
    if (const std::optional<Rollback> failed = putBackEntries(run, journal, files, whole))
        return *failed;
    return finishRollback(run, files, head, whole);
}

}  // namespace

Rollback rollBackJournal(recode::Storage& storage, const std::string& tablePath, platform::File& table,
                         const std::string& writingFolder, std::string& reason, platform::File* memo,
                         platform::File* journalFile)
{
    RollbackRun run{storage,
                    tablePath,
                    writingFolder,
                    journalPathOf(tablePath),
                    platform::folderOf(tablePath),
                    journalFile == nullptr,
                    reason};
    platform::OpenedFile opened;
    if (run.found) {
        if (const std::optional<Rollback> outcome = openFoundJournal(run, opened))
            return *outcome;
        journalFile = opened.file.get();
    }
    return rollBackHeld(run, table, memo, *journalFile);
}

Rollback rollBackSection(recode::Storage& storage, const std::string& tablePath, platform::File& table,
                         const std::string& writingFolder, std::string& reason, platform::File& section,
                         const std::string& journalPath, bool found, platform::File* memo)
{
    RollbackRun run{storage, tablePath, writingFolder, journalPath, platform::folderOf(tablePath), found, reason, true};
    return rollBackHeld(run, table, memo, section);
}

std::string liveHolderOf(bool held, const std::string& holder)
{
    if (!held)
        return "";
    switch (platform::processState(holder)) {
    case platform::ProcessState::Ended:
        return "";
    case platform::ProcessState::Running:
        return TABLE_IN_USE;
    case platform::ProcessState::OtherMachine:
        return "журнал перекодировки ведёт запуск на компьютере " + platform::machineOf(holder)
               + ": откатить его может только запуск там, когда тот прерван";
    case platform::ProcessState::Unknown:
        break;
    }
    return "идёт ли перекодировка, начатая другим запуском, узнать не удалось";
}
