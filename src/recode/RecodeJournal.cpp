// The journal's writer: the head, the entries, the seal, and its end.
#include "recode/RecodeJournal.h"

#include "recode/JournalFormat.h"

using namespace journal_format;

std::string journalPathOf(const std::string& tablePath) { return tablePath + ".qvjournal"; }

namespace {

// The head, into the journal's entry buffer.
void putHead(JournalWriter& journal, const JournalHead& head)
{
    std::vector<char>& bytes = journal.entry;
    bytes.assign(MAGIC, MAGIC + sizeof MAGIC);
    bytes.push_back(1);
    putText(bytes, journal.holder.empty() ? platform::processToken() : journal.holder, 2);
    putNumber(bytes, head.tableSize, 8);
    putText(bytes, head.memoName, 2);
    putText(bytes, head.codePageName, 2);
    putText(bytes, head.codePageText, 4);
    putChecksum(bytes, TOKEN_AT);
}

// The head written: the entries follow it.
void headWritten(JournalWriter& journal)
{
    const std::vector<char>& bytes = journal.entry;
    journal.end = journal.entriesAt = bytes.size();
    journal.written = Checksum{};
    journal.written.add(bytes.data() + TOKEN_AT, bytes.size() - TOKEN_AT);
}

}  // namespace

std::unique_ptr<platform::File> createJournalFile(recode::Storage& storage, const std::vector<std::string>& names,
                                                  const std::vector<char>& head, bool staleRemoved, std::string& named,
                                                  std::string& reason)
{
    const std::string& first = names.front();
    if (!staleRemoved)
        storage.removeStaleBeside(first);
    std::string temporary;
    platform::OpenedFile created = storage.createBeside(first, temporary, true);
    if (!created.file) {
        reason = "журнал " + first + " не создан: " + created.reason;
        return nullptr;
    }
    std::string ignored;
    if (!created.file->writeAt(0, head.data(), head.size())) {
        reason = "журнал " + first + " не записан: " + created.file->lastError();
        storage.removeFile(temporary, ignored);
        return nullptr;
    }
    platform::OpenStatus status = platform::OpenStatus::Failed;
    for (const std::string& name : names) {
        status = storage.renameToNew(temporary, name, reason);
        if (status == platform::OpenStatus::Opened) {
            named = name;
            return std::move(created.file);
        }
        if (status != platform::OpenStatus::Exists)
            break;
    }
    const bool allTaken = status == platform::OpenStatus::Exists && names.size() > 1;
    reason = "журнал " + first + " не создан: " + (allTaken ? "все его имена заняты" : reason);
    storage.removeFile(temporary, ignored);
    return nullptr;
}

bool beginJournal(JournalWriter& journal, const std::string& tablePath, const JournalHead& head, std::string& reason)
{
    journal.path = journalPathOf(tablePath);
    putHead(journal, head);
    // Its bytes are as private as the table's: its owner alone reads them. Made durable with the
    // entries, before any byte of the table is written.
    std::string named;
    journal.file =
        createJournalFile(*journal.storage, {journal.path}, journal.entry, journal.staleRemoved, named, reason);
    if (!journal.file)
        return false;
    headWritten(journal);
    return true;
}

bool beginJournalSection(JournalWriter& journal, std::unique_ptr<platform::File> section, const std::string& path,
                         const JournalHead& head, std::string& reason)
{
    journal.path = path;
    journal.syncsDeferred = true;
    putHead(journal, head);
    if (!section->writeAt(0, journal.entry.data(), journal.entry.size())) {
        reason = "журнал " + path + " не записан: " + section->lastError();
        return false;
    }
    journal.file = std::move(section);
    headWritten(journal);
    return true;
}

void startEntry(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original)
{
    std::vector<char>& bytes = journal.entry;
    bytes.clear();
    bytes.push_back(static_cast<char>(target));
    putNumber(bytes, offset, 8);
    putNumber(bytes, 0, 4);  // the payload's length, filled in when it is appended
    journal.runs = JournalEntryRuns{};
    journal.runs.original = original;
}

void putPendingRun(JournalWriter& journal)
{
    JournalEntryRuns& runs = journal.runs;
    if (!runs.pending)
        return;
    std::vector<char>& payload = journal.entry;
    putVarint(payload, runs.begin - runs.previousEnd);
    putVarint(payload, runs.end - runs.begin);
    payload.insert(payload.end(), runs.original + runs.begin, runs.original + runs.end);
    runs.previousEnd = runs.end;
    runs.pending = false;
}

bool appendEntry(JournalWriter& journal, std::string& reason)
{
    putPendingRun(journal);
    std::vector<char>& bytes = journal.entry;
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
    journal.written.add(bytes.data(), bytes.size());
    // A large journal goes to the disk while the recoding reads on: its sync waits for less.
    constexpr std::uint64_t WRITING_STEP = std::uint64_t{8} << 20;
    if (journal.end - journal.writingStarted >= WRITING_STEP) {
        journal.file->startWriting(journal.writingStarted, journal.end - journal.writingStarted);
        journal.writingStarted = journal.end;
    }
    return true;
}

bool journalChanges(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                    const char* changed, std::size_t length, std::string& reason)
{
    return appendRuns(journal, target, offset, original, differingRuns(original, changed, length), reason);
}

namespace {

// Writes the journal's last entry over `at`: the seal, or the mark that its recoding is done,
// each with where the entries begin and the checksum of everything before it; then makes the
// journal durable.
bool writeSeal(JournalWriter& journal, JournalTarget mark, std::uint64_t at, std::string& reason)
{
    std::vector<char>& seal = journal.entry;
    seal.clear();
    seal.push_back(static_cast<char>(mark));
    putNumber(seal, at, 8);
    putNumber(seal, SEAL_PAYLOAD_BYTES, 4);
    putNumber(seal, journal.entriesAt, 8);
    putNumber(seal, journal.written.value(), 8);
    putChecksum(seal, 0);
    if (journal.file->writeAt(at, seal.data(), seal.size()) && (journal.syncsDeferred || journal.file->sync()))
        return true;
    reason = journal.file->lastError();
    return false;
}

}  // namespace

bool commitJournal(JournalWriter& journal, std::string& reason)
{
    // One sync for the entries and the seal: should a power cut keep the seal and lose any byte
    // before it, its checksum tells the journal never acted on; the table is written only after.
    if (!writeSeal(journal, JournalTarget::Seal, journal.end, reason))
        return false;
    journal.end += SEAL_BYTES;
    if (!journal.syncsDeferred && !journal.storage->syncFolder(platform::folderOf(journal.path))) {
        reason = "папка журнала " + journal.path + " не записана на диск";
        return false;
    }
    return true;
}

bool markJournalDone(JournalWriter& journal, std::string& reason)
{
    if (writeSeal(journal, JournalTarget::Done, journal.end - SEAL_BYTES, reason))
        return true;
    reason = "журнал " + journal.path + " не отмечен как исполненный: " + reason;
    return false;
}

bool markSealedJournalDone(platform::File& file, std::string& reason)
{
    const std::optional<std::uint64_t> size = file.size();
    char seal[SEAL_BYTES];
    if (!size || *size < SEAL_BYTES || file.readAt(*size - SEAL_BYTES, seal, SEAL_BYTES) != SEAL_BYTES) {
        reason = file.lastError();
        return false;
    }
    Reader fields{seal, SEAL_BYTES};
    const std::uint64_t mark = fields.number(1);
    fields.at = SEAL_BYTES - CHECKSUM_BYTES;
    if (mark != static_cast<std::uint64_t>(JournalTarget::Seal) || !fields.checked(0))
        return true;  // no seal of today's layout: nothing it holds is acted on
    std::vector<char> done(seal, seal + SEAL_BYTES - CHECKSUM_BYTES);
    done[0] = static_cast<char>(JournalTarget::Done);
    putChecksum(done, 0);
    if (file.writeAt(*size - SEAL_BYTES, done.data(), done.size()))
        return true;
    reason = file.lastError();
    return false;
}

bool removeJournal(JournalWriter& journal, std::string& reason, bool durably)
{
    // A journal marked done is no one's to undo: whoever finds it may take it away first.
    if (!journal.storage->removeFile(journal.path, reason) && journal.storage->nameExists(journal.path))
        return false;
    // Its bytes were made durable entry by entry: a failing close loses nothing.
    if (journal.file)
        journal.file->close();
    journal.file.reset();
    if (durably)
        journal.storage->syncFolder(platform::folderOf(journal.path));
    return true;
}

void markLetGo(platform::File& file)
{
    // Should the mark not reach the disk, the journal waits for this process to end.
    const char letGo = 0;
    if (file.writeAt(HELD_AT, &letGo, 1))
        file.sync();
}

void letGoOfJournal(JournalWriter& journal)
{
    if (journal.file)
        markLetGo(*journal.file);
    journal.file.reset();
}
