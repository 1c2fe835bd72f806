#include "recode/GroupRollback.h"

#include <algorithm>

#include "dbf/TableFile.h"
#include "recode/GroupJournal.h"
#include "recode/JournalFormat.h"
#include "recode/JournalReader.h"
#include "recode/JournalRollback.h"
#include "recode/RecodeJournal.h"
#include "platform/NameOrder.h"

namespace {

// A name the group's writer gives a table: its own in the folder, no path.
bool plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".."
           && std::none_of(name.begin(), name.end(), [](char c) { return c == '\0' || platform::isSeparator(c); });
}

bool headerOfProof(const std::string& header, const SectionProof& proof)
{
    const std::string& before = proof.headerBefore;
    const std::string& after = proof.headerAfter;
    if (before.size() != header.size() || after.size() != header.size())
        return false;
    std::size_t written = 0;  // of the header the recoding leaves
    while (written < header.size() && header[written] == after[written])
        ++written;
    return header.compare(written, header.npos, before, written) == 0;
}

// One group journal found: what becomes of the tables it holds.
struct FoundGroup {
    recode::Storage& storage;
    const std::string& folder;
    const std::string& writingFolder;
    const std::string& path;
    FolderJournals& left;
};

void leave(FoundGroup& found, const std::string& name, bool damaged, std::string reason)
{
    found.left.tables[name] = FolderJournals::Left{damaged, std::move(reason)};
}

// The section ends in its done mark: its table was recoded whole, and nothing of it is looked at.
bool markedDone(platform::File& journal, const GroupJournalRead::Section& section)
{
    JournalSection held(journal, section.at, section.length);
    JournalReader reader(held);
    return reader.readOpening() && reader.layout() == journal_format::LAYOUT && reader.ending() == JournalEnding::Done;
}

// The name beside the table that the group held it by, its head alone, goes once the table is
// settled, whether or not the table itself is looked at again: one held by a run that still runs,
// or of anything more than a head, stays for the table's own rollback.
void dropTableClaim(FoundGroup& found, const std::string& tablePath, platform::File* table)
{
    if (!found.storage.nameExists(journalPathOf(tablePath))
        || journalBeside(found.storage, tablePath) != JournalBeside::None)
        return;
    platform::OpenedFile opened;
    if (table == nullptr) {
        opened = found.storage.openForUpdate(tablePath);
        table = opened.file.get();
    }
    std::string ignored;
    if (table != nullptr && platform::liesInside(*table, found.writingFolder))
        rollBackJournal(found.storage, tablePath, *table, found.writingFolder, ignored);
}

// The section's table put back, once it is proven the one journalled; true when nothing in the
// section is left to undo.
bool settleSection(FoundGroup& found, platform::File& journal, const GroupJournalRead::Section& section)
{
    if (markedDone(journal, section)) {
        if (plainName(section.proof.tableName))
            dropTableClaim(found, found.folder + section.proof.tableName, nullptr);
        return true;
    }
    const std::string& name = section.proof.tableName;
    if (!plainName(name)) {
        leave(found, name, false,
              "журнал перекодировки " + found.path + " называет " + name
                  + ", а не таблицу своей папки: он и таблица оставлены как есть");
        return false;
    }
    const std::string tablePath = found.folder + name;
    const std::string kept = "; её исходные байты в журнале " + found.path;
    platform::OpenedFile table = found.storage.openForUpdate(tablePath);
    if (!table.file) {
        if (table.status == platform::OpenStatus::Locked) {
            leave(found, name, false, TABLE_IN_USE);
        } else {
            leave(found, name, true,
                  "прерванную перекодировку не удалось откатить: таблица " + tablePath + " не открыта (" + table.reason
                      + ")" + kept);
        }
        return false;
    }
    if (!platform::liesInside(*table.file, found.writingFolder)) {
        leave(found, name, false,
              tablePath + " лежит за пределами папки " + found.writingFolder + ": не перекодируется");
        return false;
    }
    // A table copied over or replaced since is not the one journalled: nothing is put into it.
    // Its header is the one it had, the one the recoding leaves, or a write of the latter cut
    // off after its first bytes.
    std::string header(TABLE_HEADER_BYTES, '\0');
    const std::optional<std::size_t> got = table.file->readAt(0, header.data(), header.size());
    if (!got || *got != header.size() || !headerOfProof(header, section.proof)) {
        leave(found, name, true,
              "прерванную перекодировку не удалось откатить: таблица " + tablePath + " заменена после сбоя" + kept);
        return false;
    }
    JournalSection held(journal, section.at, section.length);
    std::string reason;
    switch (
        rollBackSection(found.storage, tablePath, *table.file, found.writingFolder, reason, held, found.path, true)) {
    case Rollback::RolledBack:
    case Rollback::NoJournal:
        break;
    case Rollback::InUse:
        leave(found, name, false, reason);
        return false;
    case Rollback::Foreign:
    case Rollback::Failed:
        leave(found, name, true, "прерванную перекодировку не удалось откатить: " + reason + kept);
        return false;
    }
    if (!markSealedJournalDone(held, reason)) {
        leave(found, name, true, "прерванную перекодировку не удалось откатить: " + reason + kept);
        return false;
    }
    dropTableClaim(found, tablePath, table.file.get());
    return true;
}

// Every table the journal holds put back, and the journal gone once nothing in it is left.
void settleGroup(FoundGroup& found)
{
    recode::Storage& storage = found.storage;
    const auto unreadable = [&](const std::string& why) {
        leave(found, "", false, "журнал перекодировки " + found.path + " не прочитан: " + why);
    };
    platform::OpenedFile opened = storage.openRemovableForUpdate(found.path);
    // Held by another run: the tables it names are that run's.
    const bool held = !opened.file && opened.status == platform::OpenStatus::Locked;
    if (held)
        opened = storage.openForReading(found.path);
    if (!opened.file) {
        unreadable(opened.reason);
        return;
    }
    GroupJournalRead read;
    std::string failure;
    const GroupReading reading = readGroupJournal(*opened.file, read, failure);
    if (held) {
        for (const GroupJournalRead::Section& section : read.sections)
            leave(found, section.proof.tableName, false, TABLE_IN_USE);
        return;
    }
    switch (reading) {
    case GroupReading::Foreign:
        return;  // no journal of ours: left alone
    case GroupReading::Failed:
        unreadable(failure);
        return;
    case GroupReading::Torn:
        read.sections.clear();  // never reached the disk: nothing was written under it
        break;
    case GroupReading::Read:
        if (std::string live = liveHolderOf(read.held, read.holder); !live.empty()) {
            for (const GroupJournalRead::Section& section : read.sections)
                leave(found, section.proof.tableName, false, live);
            return;
        }
        break;
    }
    bool settled = true;
    for (const GroupJournalRead::Section& section : read.sections)
        settled = settleSection(found, *opened.file, section) && settled;
    // The done marks durable before the name goes: brought back, the journal undoes nothing.
    if (!read.sections.empty() && !opened.file->sync())
        settled = false;
    std::string reason;
    if (settled && storage.removeFile(found.path, reason))
        storage.syncFolder(found.folder);
}

}  // namespace

const FolderJournals::Left* FolderJournals::find(const std::string& name) const
{
    if (tables.empty())
        return nullptr;
    auto found = tables.find(name);
    // A folder that ignores letter case (any on Windows, one of FAT or a share anywhere) gives a
    // table under any spelling of its name.
    if (found == tables.end()) {
        const std::u16string key = platform::upcasedKey(name);
        found = std::find_if(tables.begin(), tables.end(), [&](const auto& table) {
            return !table.first.empty() && platform::upcasedKey(table.first) == key;
        });
    }
    if (found == tables.end())
        found = tables.find("");
    return found == tables.end() ? nullptr : &found->second;
}

FolderJournals rollBackGroupJournals(recode::Storage& storage, const std::string& folder,
                                     const std::string& writingFolder)
{
    FolderJournals left;
    for (int slot = 1; slot <= GROUP_SLOTS; ++slot) {
        const std::string path = groupJournalPath(folder, slot);
        if (storage.nameType(path) != platform::NameType::RegularFile)
            continue;
        FoundGroup found{storage, folder, writingFolder, path, left};
        settleGroup(found);
    }
    return left;
}
