/*
 * Drives the journal's writer over in-memory storage from the head through two windows of changes
 * and the commit to the done mark, keeping the journal's bytes at the last two stages. Two further
 * functions cut the last SEAL_BYTES off a sealed journal and append another seal, whose checksum
 * withChecksum makes.
 */
#include "WrittenJournal.h"

#include <stdexcept>

#include "MemoryStorage.h"
#include "recode/JournalFormat.h"

namespace written_journal {

std::string folder() { return platform::absolutePath("memory"); }

namespace {

void check(bool done, const std::string& reason)
{
    if (!done)
        throw std::runtime_error("the journal's writer failed: " + reason);
}

}  // namespace

Written writeJournal(JournalHead head, const std::string& holder)
{
    if (head.tableSize == 0)
        head.tableSize = ORIGINAL.size();
    MemoryStorage storage(folder());
    const std::string table = storage.path(TABLE_NAME);
    JournalWriter journal;
    journal.storage = &storage;
    journal.holder = holder;
    std::string reason;
    check(beginJournal(journal, table, head, reason), reason);
    Written written;
    // Nothing but the head has been written yet, so the journal's end is the head's length.
    written.headBytes = static_cast<std::size_t>(journal.end);
    for (const std::size_t at : {0, 50}) {
        check(journalChanges(journal, JournalTarget::Table, at, ORIGINAL.data() + at, RECODED.data() + at, 50, reason),
              reason);
    }
    check(commitJournal(journal, reason), reason);
    written.sealed = *storage.bytesOf(journalPathOf(table));
    check(markJournalDone(journal, reason), reason);
    written.done = *storage.bytesOf(journalPathOf(table));
    return written;
}

std::string asLayoutTwo(const Written& written)
{
    using namespace journal_format;
    const std::string& sealed = written.sealed;
    const std::string journal = std::string(MAGIC_2, sizeof MAGIC_2)
                                + sealed.substr(sizeof MAGIC_2, sealed.size() - SEAL_BYTES - sizeof MAGIC_2);
    return journal
           + withChecksum(static_cast<char>(JournalTarget::Seal) + littleEndian(journal.size(), 8)
                          + littleEndian(0, 4));
}

std::string withSealUnmatched(std::string journal)
{
    using namespace journal_format;
    const std::size_t sealAt = journal.size() - SEAL_BYTES;
    std::string seal = journal.substr(sealAt, SEAL_BYTES - CHECKSUM_BYTES);
    // Flipping one bit always changes the byte. The old seal's checksum was left out of the cut,
    // so the new one covers the changed byte.
    seal[ENTRY_HEAD_BYTES + 8] ^= 1;
    return journal.substr(0, sealAt) + withChecksum(seal);
}

std::string littleEndian(std::uint64_t value, int count)
{
    std::string bytes;
    // Lowest byte first: 0x1234 in 4 bytes is 34 12 00 00. The count must not exceed 8, as a shift
    // by 64 or more is undefined.
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string withChecksum(const std::string& bytes)
{
    return bytes + littleEndian(journal_format::checksum(bytes.data(), bytes.size()), 8);
}

}  // namespace written_journal
