// The journal that makes a recoding all or nothing.
//
// It lies beside the table (journalPathOf) and holds the original bytes of everything the
// recoding rewrites. Order of writes:
//   1. the journal is created with its head (the table's size and original 32-byte header, the
//      memo file's name, the code-page file's name and original text);
//   2. for each window of the table or the memo file: the window's original bytes where they
//      change are appended as one entry and made durable (the first time with the head and the
//      journal's folder entry), then the window is written;
//   3. the header is rewritten and the table and the memo file are made durable;
//   4. the code-page file is replaced (a new file renamed over it);
//   5. the journal is removed.
// A journal found later is rolled back: every whole entry's bytes, the header and the
// code-page file go back, the files are made durable, and the journal is removed. An entry cut
// short by a crash was never followed by its window's write, so it is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TableFile.h"
#include "platform/Platform.h"

enum class JournalTarget : unsigned char { Table = 0, Memo = 1 };

struct JournalHead {
    std::uint64_t tableSize = 0;
    unsigned char header[TABLE_HEADER_BYTES] = {};
    std::string memoName;        // beside the table; empty when none is rewritten
    std::string codePageName;    // beside the table; empty when none is rewritten
    std::string codePageText;    // its original content
};

struct JournalWriter {
    std::unique_ptr<platform::File> file;
    std::string path;
    std::string folder;
    std::uint64_t end = 0;
    bool named = false;  // its folder entry is durable
    std::vector<char> entry;
};

// Steps 1, 2 and 4 of the order above. Each returns false with the system's reason.
bool beginJournal(JournalWriter& journal, const std::string& tablePath, const JournalHead& head, std::string& reason);
// Appends the bytes of `original` that differ from `changed` (both `length` long, standing at
// `offset` of the target file) and makes them durable. Nothing is appended when they are equal.
bool journalChanges(JournalWriter& journal, JournalTarget target, std::uint64_t offset, const char* original,
                    const char* changed, std::size_t length, std::string& reason);
bool removeJournal(JournalWriter& journal, std::string& reason);

enum class Rollback { NoJournal, RolledBack, Failed };

// Rolls back the journal beside the table, if there is one. `table` is the table, open for
// update; the memo file the journal names is `memo` when given, else opened here.
Rollback rollBackJournal(const std::string& tablePath, platform::File& table, std::string& reason,
                         platform::File* memo = nullptr);
