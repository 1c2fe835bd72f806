// The journal that makes a recoding all or nothing.
//
// It lies beside the table (journalPathOf) and holds the original bytes of everything the
// recoding rewrites. Order of writes:
//   0. the code-page file's new text, in a new file beside it, made durable: all the new space
//      the recoding needs besides the journal is taken before the table is written;
//   1. the journal: its head (its holder, the table's size, the memo file's name, the code-page
//      file's name and original text) written to a new file that then takes the journal's name,
//      so that no run ever sees the journal without its holder; then, window by window, the
//      original bytes of the table, the memo file and the header where the recoding changes
//      them; all of it made durable; then its seal, made durable with its folder entry;
//   2. the table's and the memo file's windows, then the header, are written in place, and
//      both files are made durable;
//   3. the code-page file's new file is renamed over it, and the folder is made durable (else
//      the recoding fails and is rolled back);
//   4. the seal is overwritten by the mark that the recoding is done, made durable;
//   5. the journal is removed.
// The proof that nothing was written: the seal is written only after everything before it is
// durable, so a journal found without a whole seal at its end (its head lost, an entry lost or
// torn, the seal itself torn) was never acted on, and the table is taken as if no journal were
// there; so is one marked done (or whose done mark was torn: everything was durable before it).
// A sealed journal is rolled back: every entry's bytes (the header's among them) and the
// code-page file go back where they differ, the files are made durable, and the journal is
// removed; in it every entry must be whole, or the rollback fails and the journal stays.
// A journal whose holder still runs (or runs on another machine, where that cannot be told) is
// never rolled back by another run, whether or not the system shares its locks.
// A journal of the previous layout (see JournalFormat.h) is read by the same rules: it names no
// holder, so only its lock tells it running, and without a whole seal it was never acted on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

// The journal beside the table at the path.
std::string journalPathOf(const std::string& tablePath);

enum class JournalTarget : unsigned char { Table = 0, Memo = 1, Seal = 2, Done = 3 };

struct JournalHead {
    std::uint64_t tableSize = 0;
    std::string memoName;        // beside the table; empty when none is rewritten
    std::string codePageName;    // beside the table; empty when none is rewritten
    std::string codePageText;    // its original content
};

struct JournalWriter {
    std::unique_ptr<platform::File> file;
    std::string path;
    std::uint64_t end = 0;
    std::vector<char> entry;
};

// The journal's part of the order above. Each returns false with the system's reason.
bool beginJournal(JournalWriter& journal, const std::string& tablePath, const JournalHead& head, std::string& reason);
// Appends the bytes of `original` that differ from `changed` (both `length` long, standing at
// `offset` of the target file). Nothing is appended when they are equal.
bool journalChanges(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                    const char* changed, std::size_t length, std::string& reason);
// Makes the journal and its name durable: from then on the files may be written.
bool commitJournal(JournalWriter& journal, std::string& reason);
// Marks it done, durably, over its seal: the recoding is done, whatever becomes of its name.
bool markJournalDone(JournalWriter& journal, std::string& reason);
// Removes its name while it is still held, then lets it go.
bool removeJournal(JournalWriter& journal, std::string& reason);
// Lets it go with its name: it stays for a later run to roll back.
void letGoOfJournal(JournalWriter& journal);

enum class JournalBeside {
    None,     // no journal, or one not yet begun: nothing was written under it
    Running,  // held by the recoding that writes it or rolls it back
    Left,     // left by an interrupted recoding
    Unknown,  // a journal, and the look at it could not tell which
};

// What lies beside a table that cannot be opened now.
JournalBeside journalBeside(const std::string& tablePath);

enum class Rollback {
    NoJournal,
    RolledBack,
    Foreign,  // a file of the journal's name that is no journal: left alone, and so is the table
    InUse,    // another run holds the journal, or may: left alone, and so is the table
    Failed,
};

// The reason given for a table that another run is recoding or rolling back.
inline constexpr const char* TABLE_IN_USE = "таблицу сейчас обрабатывает другой запуск";

// Rolls back the journal beside the table, if there is one. `table` is the table, open for
// update; the memo file the journal names is `memo` when given, else opened here. `journal` is
// the run's own journal, still held; without it the journal was left by an earlier run, is held
// here while it is rolled back, and a table whose size has changed since gets nothing written
// (a failure within the run puts back what still lies inside the table). The journal's name goes
// while it is still held: no other run ever sees it let go.
// Every file it writes lies inside `folder`.
Rollback rollBackJournal(const std::string& tablePath, platform::File& table, const std::string& folder,
                         std::string& reason, platform::File* memo = nullptr, platform::File* journal = nullptr);
