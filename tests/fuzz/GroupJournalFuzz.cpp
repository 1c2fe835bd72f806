// A group journal, whatever it holds, beside two tables of its folder (each whatever it holds, or
// missing): read back section by section, then every table it holds put back. The reader keeps
// inside the file, its sections in order; the rollback never changes a table's size, and changes
// a table only when the journal holds a sealed section that names it, its header one the section
// proves and its size the one the section's journal gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzExpect.h"
#include "GroupSeeds.h"
#include "MemoryStorage.h"
#include "WrittenJournal.h"
#include "dbf/TableFile.h"
#include "recode/GroupJournal.h"
#include "recode/GroupRollback.h"
#include "recode/JournalReader.h"

namespace {

// The header is the one before, the one after, or the one after written over the one before up
// to some byte.
bool proves(const SectionProof& proof, const std::string& table)
{
    if (table.size() < TABLE_HEADER_BYTES || proof.headerBefore.size() != TABLE_HEADER_BYTES
        || proof.headerAfter.size() != TABLE_HEADER_BYTES)
        return false;
    for (std::size_t written = 0; written <= TABLE_HEADER_BYTES; ++written) {
        if (table.compare(0, written, proof.headerAfter, 0, written) == 0
            && table.compare(written, TABLE_HEADER_BYTES - written, proof.headerBefore, written) == 0)
            return true;
    }
    return false;
}

// The size the section's journal gives its table.
bool sizeMatches(const std::string& journal, const GroupJournalRead::Section& section, const std::string& table)
{
    MemoryFile file(journal);
    JournalSection held(file, section.at, section.length);
    JournalReader reader(held);
    return reader.readOpening() && reader.head() && reader.head()->content.tableSize == table.size();
}

GroupJournalRead readJournal(const std::string& journal)
{
    MemoryFile file(journal);
    GroupJournalRead read;
    std::string failure;
    const GroupReading reading = readGroupJournal(file, read, failure);
    expect(reading != GroupReading::Failed);
    std::uint64_t end = 0;
    for (const GroupJournalRead::Section& section : read.sections) {
        expect(section.at >= end && section.length != 0 && section.length <= journal.size() - section.at);
        end = section.at + section.length;
    }
    if (reading != GroupReading::Read)
        read.sections.clear();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const group_seeds::GroupFiles files = group_seeds::filesOf(std::string(reinterpret_cast<const char*>(data), size));
    const GroupJournalRead read = readJournal(files.journal);

    MemoryStorage storage(written_journal::folder());
    const std::string folder = storage.folder() + "/";
    for (std::size_t i = 0; i < 2; ++i) {
        if (!files.tables[i].empty())
            storage.put(folder + group_seeds::TABLE_NAMES[i], files.tables[i]);
    }
    const std::string journal = groupJournalPath(folder, 1);
    storage.put(journal, files.journal);
    rollBackGroupJournals(storage, folder, storage.folder());

    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& before = files.tables[i];
        const std::optional<std::string> after = storage.bytesOf(folder + group_seeds::TABLE_NAMES[i]);
        expect(before.empty() ? !after : after && after->size() == before.size());
        if (!after || *after == before)
            continue;
        bool named = false;
        for (const GroupJournalRead::Section& section : read.sections) {
            named = named
                    || (section.proof.tableName == group_seeds::TABLE_NAMES[i] && proves(section.proof, before)
                        && sizeMatches(files.journal, section, before));
        }
        expect(named);
    }
    return 0;
}
