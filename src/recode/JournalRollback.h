// Rolling a journal back, and what lies beside a table that cannot be opened.
//
// A sealed journal is rolled back: every entry's bytes (the header's among them) and the
// code-page file go back where they differ, window by window, the files are made durable, and
// the journal is removed; in it every entry must be whole, or the rollback fails and the journal
// stays. A journal without a whole seal, with a seal whose checksum does not match what lies
// before it, or marked done, has nothing to undo and goes (the run's own journal, sealed, is
// undone whatever: one whose seal no longer matches stays).
// A journal whose holder still runs (or runs on another machine, where that cannot be told) is
// never rolled back by another run, whether or not the system shares its locks.
// A journal of the layouts before (see JournalFormat.h) is read by the same rules: its seal
// carries no checksum; a version-1 journal names no holder, so only its lock tells it running,
// and without a whole seal it was never acted on.
#pragma once

#include <string>

#include "recode/Storage.h"
#include "platform/System.h"

enum class JournalBeside {
    None,     // no journal, or one not yet begun: nothing was written under it
    Running,  // held by the recoding that writes it or rolls it back
    Left,     // left by an interrupted recoding
    Unknown,  // a journal, and the look at it could not tell which
};

// What lies beside a table that cannot be opened now.
JournalBeside journalBeside(recode::Storage& storage, const std::string& tablePath);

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
Rollback rollBackJournal(recode::Storage& storage, const std::string& tablePath, platform::File& table,
                         const std::string& folder, std::string& reason, platform::File* memo = nullptr,
                         platform::File* journal = nullptr);
// The same for a section of the group journal at `journalPath` (GroupJournal.h), held: the run's
// own, or (`found`) one an earlier run left. Nothing is removed: what becomes of the section is
// the group's.
Rollback rollBackSection(recode::Storage& storage, const std::string& tablePath, platform::File& table,
                         const std::string& writingFolder, std::string& reason, platform::File& section,
                         const std::string& journalPath, bool found, platform::File* memo = nullptr);
// Why a journal whose head says it is held, by the holder, is not another run's to touch; empty
// when the holder has ended or let it go.
std::string liveHolderOf(bool held, const std::string& holder);
