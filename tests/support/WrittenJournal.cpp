/*
 * Runs the real journal writer over in-memory storage and returns the journal's bytes at two
 * stages, sealed and done. Any step that fails throws with the writer's reason.
 */
#include "WrittenJournal.h"

#include <stdexcept>

#include "MemoryStorage.h"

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
    // Zero means the caller left the size open.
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
    // Nothing but the head has been written yet, so the end is its length.
    written.headBytes = static_cast<std::size_t>(journal.end);
    // Two changes of 50 bytes each, covering bytes 0 to 99.
    for (const std::size_t at : {0, 50}) {
        check(journalChanges(journal, JournalTarget::Table, at, ORIGINAL.data() + at, RECODED.data() + at, 50, reason),
              reason);
    }
    check(commitJournal(journal, reason), reason);
    // Copied now, before marking the journal done changes it.
    written.sealed = *storage.bytesOf(journalPathOf(table));
    check(markJournalDone(journal, reason), reason);
    written.done = *storage.bytesOf(journalPathOf(table));
    return written;
}

}  // namespace written_journal
