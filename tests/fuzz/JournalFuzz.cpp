// A file of the journal's name beside a table, whatever it holds: read back entry by entry, then
// rolled back over the table. The reader keeps inside the file and gives runs in order; the
// rollback keeps the table's size, leaves table and journal alone when it takes the journal as
// foreign or in use, and removes the journal whenever it reports it rolled back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzExpect.h"
#include "MemoryStorage.h"
#include "WrittenJournal.h"
#include "recode/JournalReader.h"
#include "recode/JournalRollback.h"

namespace {

void readEntries(const std::string& bytes)
{
    MemoryFile file(bytes);
    JournalReader reader(file);
    if (!reader.readOpening())
        return;
    JournalEntry entry;
    std::size_t entries = 0;
    while (reader.nextEntry(entry) == EntryState::Whole) {
        expect(++entries <= bytes.size());
        std::uint64_t end = entry.base;
        entry.forEachRun([&end](std::uint64_t offset, const char*, std::uint64_t length) {
            expect(offset >= end);
            end = offset + length;
            return true;
        });
    }
}

void rollBack(const std::string& bytes)
{
    MemoryStorage storage(written_journal::folder());
    const std::string table = storage.path(written_journal::TABLE_NAME);
    const std::string journal = journalPathOf(table);
    storage.put(table, written_journal::RECODED);
    storage.put(journal, bytes);
    platform::OpenedFile opened = storage.openForUpdate(table);
    expect(opened.file != nullptr);
    std::string reason;
    const Rollback result = rollBackJournal(storage, table, *opened.file, storage.folder(), reason);
    const std::optional<std::string> after = storage.bytesOf(table);
    expect(after && after->size() == written_journal::RECODED.size());
    if (result == Rollback::Foreign || result == Rollback::InUse)
        expect(*after == written_journal::RECODED && storage.bytesOf(journal) == bytes);
    if (result == Rollback::RolledBack)
        expect(!storage.bytesOf(journal));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readEntries(bytes);
    rollBack(bytes);
    return 0;
}
