// The journal that makes a recoding all or nothing: its writer, the layout's part of the
// recoding's order of writes (RecodeTransaction.h), and the journal's name.
//
// It lies beside the table (journalPathOf) and holds the original bytes of everything the
// recoding rewrites: its head (its holder, the table's size, the memo file's name, the code-page
// file's name and original text), then, window by window, the original bytes of the table, the
// memo file and the header where the recoding changes them, then its seal; the seal is
// overwritten by the mark that the recoding is done. The proof that nothing was written: the
// seal carries the checksum of everything before it, and the table is written only once the
// journal is durable, seal and all; so a journal found without a whole seal at its end, or with
// one whose checksum does not match what lies before it (its head lost, an entry lost or torn,
// the seal itself torn), was never acted on, and the table is taken as if no journal were
// there; so is one marked done (or whose done mark was torn: everything was durable before it). How a journal found
// later is read and rolled back: JournalReader.h, JournalRollback.h; its bytes: JournalFormat.h.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recode/JournalFormat.h"
#include "recode/Storage.h"
#include "platform/System.h"
#include "text/ByteRuns.h"

// The journal beside the table at the path.
std::string journalPathOf(const std::string& tablePath);

enum class JournalTarget : unsigned char { Table = 0, Memo = 1, Seal = 2, Done = 3 };

struct JournalHead {
    std::uint64_t tableSize = 0;
    std::string memoName;      // beside the table; empty when none is rewritten
    std::string codePageName;  // beside the table; empty when none is rewritten
    std::string codePageText;  // its original content
};

// The original bytes of a window's runs, as its entry is put together: runs closer to each other
// than JOINED_GAP are joined, the equal bytes between them kept in the run, where they cost less
// than a new run would.
struct JournalEntryRuns {
    static constexpr std::size_t JOINED_GAP = 16;
    const char* original = nullptr;  // the window's original bytes
    std::size_t previousEnd = 0;     // where the last run put in ended
    std::size_t begin = 0;           // the run not yet put in: [begin, end)
    std::size_t end = 0;
    bool pending = false;
};

struct JournalWriter {
    recode::Storage* storage = &recode::systemStorage();  // where its name is made and removed
    std::string holder;                                   // the token its head names; empty: this process's
    std::unique_ptr<platform::File> file;
    std::string path;
    std::uint64_t end = 0;
    std::uint64_t entriesAt = 0;       // the head's end
    journal_format::Checksum written;  // of all from the head's token on, as the seal carries it
    bool syncsDeferred = false;        // a section of a group journal: its syncs are the group's
    bool staleRemoved = false;         // what cut-off runs left beside it was removed before
    std::uint64_t writingStarted = 0;  // up to where the disk was set writing it
    std::vector<char> entry;
    JournalEntryRuns runs;
};

// A journal's file with its head written, made under a hidden name beside the first of `names`
// and then given the first of them not taken (its name in `named`): no other run ever sees a
// journal without its head and holder. Null with the reason when it cannot be made.
std::unique_ptr<platform::File> createJournalFile(recode::Storage& storage, const std::vector<std::string>& names,
                                                  const std::vector<char>& head, bool staleRemoved, std::string& named,
                                                  std::string& reason);

// The journal's part of the order of writes. Each returns false with the system's reason.
bool beginJournal(JournalWriter& journal, const std::string& tablePath, const JournalHead& head, std::string& reason);
// The same in a section of a group journal (GroupJournal.h), which names the journal by `path`:
// its seal and done mark are made durable by the group.
bool beginJournalSection(JournalWriter& journal, std::unique_ptr<platform::File> section, const std::string& path,
                         const JournalHead& head, std::string& reason);
// Appends the bytes of `original` that differ from `changed` (both `length` long, standing at
// `offset` of the target file). Nothing is appended when they are equal.
bool journalChanges(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                    const char* changed, std::size_t length, std::string& reason);
// An entry put together run by run: started over the window's original bytes at `offset`, given
// the runs [begin, end) of the window that the recoding changes (in order, none overlapping: any
// byte it changes in one of them), then appended. Nothing is appended without a run.
void startEntry(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original);
void putPendingRun(JournalWriter& journal);
inline void addRun(JournalWriter& journal, std::size_t begin, std::size_t end)
{
    JournalEntryRuns& runs = journal.runs;
    assert(begin >= runs.previousEnd && begin < end && (!runs.pending || begin >= runs.end));
    if (runs.pending && begin - runs.end < JournalEntryRuns::JOINED_GAP) {
        runs.end = end;
        return;
    }
    putPendingRun(journal);
    runs.begin = begin;
    runs.end = end;
    runs.pending = true;
}
bool appendEntry(JournalWriter& journal, std::string& reason);
// The entry of the window at `offset` whose original bytes are `original`, appended: findRuns(add)
// calls add(begin, end) for each run of the window (in order) that holds bytes the recoding changes.
template <typename FindRuns>
bool appendRuns(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                FindRuns findRuns, std::string& reason)
{
    startEntry(journal, target, offset, original);
    findRuns([&journal](std::size_t begin, std::size_t end) { addRun(journal, begin, end); });
    return appendEntry(journal, reason);
}
// For appendRuns: the runs where `changed` differs from `original`, both `length` long.
inline auto differingRuns(const char* original, const char* changed, std::size_t length)
{
    return
        [=](auto add) { byteruns::forEachDifferingRun<byteruns::Gaps::OneByteFilled>(original, changed, length, add); };
}
// Seals the journal and makes it and its name durable: from then on the files may be written.
bool commitJournal(JournalWriter& journal, std::string& reason);
// Marks it done, durably, over its seal: the recoding is done, whatever becomes of its name.
bool markJournalDone(JournalWriter& journal, std::string& reason);
// The same for a journal found, sealed, in the file (a section of a group journal), whose
// tables are as they were: not made durable here. One not sealed is left as it is.
bool markSealedJournalDone(platform::File& file, std::string& reason);
// Removes its name while it is still held, then lets it go; the removal made durable with the
// folder when `durably` (a journal marked done needs it not: brought back, it undoes nothing).
bool removeJournal(JournalWriter& journal, std::string& reason, bool durably);
// Lets it go with its name: it stays for a later run to roll back.
void letGoOfJournal(JournalWriter& journal);
// Its held byte cleared, durably: the journal in the file is let go by its holder.
void markLetGo(platform::File& file);
