// The journal that makes a recoding all or nothing.
//
// It lies beside the table (journalPathOf) and holds the original bytes of everything the
// recoding rewrites. Order of writes:
//   1. the journal: its head (the table's size, the memo file's name, the code-page file's
//      name and original text), then, window by window, the
//      original bytes of the table, the memo file and the header where the recoding changes
//      them; then its seal (a last entry that says where it stands); then it is made durable
//      with its folder entry (one sync each);
//   2. the table's and the memo file's windows, then the header, are written in place, and
//      both files are made durable;
//   3. the code-page file is replaced (a new file renamed over it);
//   4. the journal is removed.
// A journal found later is rolled back: every whole entry's bytes (the header's among them) and
// the code-page file go back, the files are made durable, and the journal is removed. In a
// sealed journal every entry must be whole, or the rollback fails and the journal stays. In one
// without its seal an entry cut short by a crash lies behind the last durable one, and nothing
// of the table was written yet.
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

enum class JournalTarget : unsigned char { Table = 0, Memo = 1, Seal = 2 };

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
    Failed,
};

// Rolls back the journal beside the table, if there is one. `table` is the table, open for
// update; the memo file the journal names is `memo` when given, else opened here. `journal` is
// the run's own journal, still held; without it the journal was left by an earlier run, is held
// here while it is rolled back, and a table whose size has changed since gets nothing written
// (a failure within the run puts back what still lies inside the table). The journal's name goes
// while it is still held: no other run ever sees it let go.
// Every file it writes lies inside `folder`.
Rollback rollBackJournal(const std::string& tablePath, platform::File& table, const std::string& folder,
                         std::string& reason, platform::File* memo = nullptr, platform::File* journal = nullptr);
