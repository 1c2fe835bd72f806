// The recoding transaction: the one order in which a recoding writes, as one object.
//
// Order of writes:
//   0. the code-page file's new text, in a new file beside it, made durable: all the new space
//      the recoding needs besides the journal is taken before the table is written;
//   1. the journal: its head (its holder, the table's size, the memo file's name, the code-page
//      file's name and original text) written to a new file that then takes the journal's name,
//      so that no run ever sees the journal without its holder; then, window by window, the
//      original bytes of the table, the memo file and the header where the recoding changes
//      them; then its seal, carrying the checksum of everything before it; all of it made
//      durable with one sync, then its folder entry;
//   2. the table's and the memo file's windows, then the header, are written in place, and
//      both files are made durable;
//   3. the code-page file's new file is renamed over it, and the folder is made durable (else
//      the recoding fails and is rolled back);
//   4. the seal is overwritten by the mark that the recoding is done, made durable;
//   5. the journal is removed (its removal is not made durable, see invariant 10).
// begin() takes step 0 and the journal's head, journal() its entries, commit() the rest of
// step 1, write() and writeHeader() step 2, finish() steps 3 to 5; rollBack() gives the
// recoding up from any state before its end.
//
// Invariants, each enforced by the method named:
//   1. Every method runs only in its own state and leads to the next; a call out of order does
//      nothing, keeps the state and fails with a reason; after a step failed, only rollBack()
//      is taken (every method: enter(), and rollBack's own check).
//   2. The code-page file's new text is durable, in a new file inside the job's folder, before
//      the journal begins (begin).
//   3. The journal has its name only with its head written, naming its holder, and lies inside
//      the job's folder (begin, through beginJournal).
//   4. Nothing is written to the table or the memo file before the journal holds every byte the
//      recoding changes, durable, and its seal, which proves them whole by its checksum, is
//      durable with them and with its folder entry (commit; write and writeHeader take only a
//      committed transaction).
//   5. A table or memo file that another program cut short or grew is never written again: its
//      size is checked before each window is written (write).
//   6. The header is the last write to the table, and both files are durable before the
//      code-page file is renamed in (writeHeader; finish takes only a written transaction).
//   7. The code-page file's new name is durable with its folder before the done mark, and the
//      done mark durable before the journal's name goes (finish).
//   8. A journal's name goes while it is still held: the run's own journal is rolled back while
//      held and let go only after, with its name only when the rollback failed (finish,
//      rollBack).
//   9. Given up before the seal was durable, or before the first write to the table or memo
//      file, nothing but the journal's removal is written, made durable: the files were never
//      touched, and a sealed journal brought back could undo another run's recoding (rollBack).
//  10. The done mark is the last write made durable: from it on, the recoding is done whatever
//      a power cut does. A journal that a power cut brings back after its removal is marked
//      done, so the run that finds it takes it away and undoes nothing; the folder sync after
//      the removal would add one sync to every table and guard nothing (finish).
//  11. The entries and the seal are made durable by one sync: the seal's checksum stands for
//      the sync between them. A power cut before that sync ends may keep any of their pages and
//      lose others; the table is not yet written. A seal lost or torn leaves a journal never
//      acted on, as before; a seal kept with any byte before it lost or torn no longer matches
//      them, and a journal whose seal does not match is taken as never acted on, while the table
//      holds every original byte its whole entries hold, as it does here (commit; the rollback,
//      JournalRollback.h). Once the sync has ended, the seal matches and every entry is durable.
// So a table takes four syncs: the journal, its folder, the table (and its memo file), the done
// mark; each orders a write before the next that relies on it: the journal with its folder
// entry before the first byte of the table (a table written with no durable journal could not
// be rolled back), the table and memo file before the code-page file and the done mark (a done
// mark before them would forbid the rollback of a table half on the disk), the done mark before
// the journal's removal (a sealed journal that a power cut brings back would undo a recoding
// reported done).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dbf/CodePageFile.h"
#include "recode/FileReplacement.h"
#include "recode/GroupJournal.h"
#include "recode/RecodeContext.h"
#include "recode/RecodeJournal.h"
#include "platform/System.h"

class RecodeTransaction {
public:
    enum class State { Ready, Begun, Committed, Written, Finished, GivenUp };
    // What rollBack() did.
    enum class Undo {
        Refused,         // out of order: nothing done
        NothingWritten,  // before the seal: the journal removed, the files never touched
        RolledBack,      // the files put back as they were, the journal removed
        Damaged,         // the rollback failed: the journal stays beside the table
    };

    // The recoding of the table (open for update) and its memo file (none: null) at `tablePath`,
    // `memoSize` bytes long, every file written inside `folder`.
    // With `group`, the journal is a section of the group's (GroupJournal.h), and the group
    // takes the syncs of steps 1, 3 and 4 once for all its tables (class TableGroup, QuorvexSub.cpp).
    RecodeTransaction(const RecodeContext& context, const std::string& tablePath, const std::string& folder,
                      platform::File& table, platform::File* memo, std::uint64_t memoSize,
                      GroupJournal* group = nullptr);

    // Step 0 and the journal's head. `codePage`: the code-page file to rewrite, if any; `proof`,
    // what names the table in a group's journal.
    bool begin(const JournalHead& head, const std::optional<CodePageFile>& codePage, const SectionProof& proof = {});
    // The original bytes of a window of the table or the memo file where `changed` differs;
    // `appended` tells whether anything differed.
    bool journal(JournalTarget target, std::uint64_t offset, const char* original, const char* changed,
                 std::size_t length, bool& appended);
    // The same for a window whose changes are known without a copy: findRuns(add) calls
    // add(begin, end) for each run of `original` (in order) that holds the bytes the recoding
    // changes.
    template <typename FindRuns>
    bool journalRuns(JournalTarget target, std::uint64_t offset, const char* original, FindRuns findRuns,
                     bool& appended)
    {
        if (!enterJournal(target))
            return false;
        const std::uint64_t before = journal_.end;
        std::string reason;
        if (!appendRuns(journal_, target, offset, original, findRuns, reason))
            return fail(reason);
        appended = journal_.end != before;
        return true;
    }
    bool commit();
    // A window of the table or the memo file, in place.
    bool write(JournalTarget target, std::uint64_t offset, const char* bytes, std::size_t length);
    // The header, in place; then the table and the memo file made durable.
    bool writeHeader(const char* header, std::size_t length);
    bool finish();
    // In a group, finish() takes step 3 without its folder sync; once the group has synced the
    // folder, markDone() writes the done mark, and once the group has made the marks durable,
    // settle() ends the transaction (until then rollBack() undoes it).
    bool markDone();
    void settle();
    // Gives the recoding up after `failure` (its cause, in words): reason() then tells the
    // outcome in words.
    Undo rollBack(const std::string& failure);
    // Gives up a recoding begun and not committed that is not to be made after all: its journal
    // goes, not made durable (a journal without a seal was never acted on).
    void abandon();

    State state() const { return state_; }
    bool rewritesCodePage() const { return codePage_.has_value(); }
    // Why the last call failed, or (after rollBack) what became of the recoding.
    const std::string& reason() const { return reason_; }

private:
    bool enter(State expected, const char* step);
    bool enterJournal(JournalTarget target);
    bool fail(std::string reason);
    // Invariant 9: the journal, its head and entries, is all that was written; it goes.
    void dropJournal(std::string& reason, bool durably);

    recode::Storage& storage_;
    const std::string tablePath_;
    const std::string folder_;
    platform::File& table_;
    platform::File* memo_;
    std::uint64_t tableSize_ = 0;
    std::uint64_t memoSize_;
    std::optional<CodePageFile> codePage_;
    recode::FileReplacement newCodePage_;
    GroupJournal* group_;
    JournalWriter journal_;
    JournalWriter claim_;  // in a group: the journal's name beside the table, its head alone
    State state_ = State::Ready;
    bool failed_ = false;
    bool finishing_ = false;  // step 3 taken
    bool touched_ = false;    // a write to the table or the memo file was begun
    std::string reason_;
};
