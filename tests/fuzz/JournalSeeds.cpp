#include "JournalSeeds.h"

#include <stdexcept>

#include "MemoryStorage.h"
#include "recode/JournalFormat.h"
#include "recode/RecodeJournal.h"

namespace journal_seeds {

std::string folder() { return platform::absolutePath("memory"); }

namespace {

void check(bool done, const std::string& reason)
{
    if (!done)
        throw std::runtime_error("the journal's writer failed: " + reason);
}

// The journal the writer leaves of the table's recoding, sealed, and then marked done.
struct Written {
    std::string sealed;
    std::string done;
};

Written written(const JournalHead& head)
{
    MemoryStorage storage(folder());
    const std::string table = storage.path(TABLE_NAME);
    JournalWriter journal;
    journal.storage = &storage;
    std::string reason;
    check(beginJournal(journal, table, head, reason), reason);
    for (const std::size_t at : {0, 50}) {
        check(journalChanges(journal, JournalTarget::Table, at, ORIGINAL.data() + at, RECODED.data() + at, 50, reason),
              reason);
    }
    check(commitJournal(journal, reason), reason);
    Written bytes{*storage.bytesOf(journalPathOf(table)), ""};
    check(markJournalDone(journal, reason), reason);
    bytes.done = *storage.bytesOf(journalPathOf(table));
    return bytes;
}

}  // namespace

std::vector<Journal> journals()
{
    JournalHead head;
    head.tableSize = ORIGINAL.size();
    const Written plain = written(head);
    std::string letGo = plain.sealed;
    letGo[journal_format::HELD_AT] = 0;
    head.memoName = "t.fpt";
    head.codePageName = "t.cpg";
    head.codePageText = "866";
    const Written named = written(head);
    return {{"sealed", plain.sealed},
            {"done", plain.done},
            {"let-go", letGo},
            {"torn", plain.sealed.substr(0, plain.sealed.size() - journal_format::SEAL_BYTES - 5)},
            {"memo-and-cpg-named", named.sealed}};
}

}  // namespace journal_seeds
