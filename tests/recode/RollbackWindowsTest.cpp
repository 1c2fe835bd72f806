// The rollback puts back window by window: a table of several of its windows and a memo file,
// journalled in windows of another size, runs across the rollback's window ends, the header
// last, put back exactly, and what the recoding never reached left as it is.
#include <gtest/gtest.h>

#include "MemoryStorage.h"
#include "WrittenJournal.h"
#include "recode/JournalRollback.h"

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// `length` bytes of text, a different byte at each place.
std::string pattern(std::size_t length, int seed)
{
    std::string bytes(length, '\0');
    for (std::size_t at = 0; at < length; ++at)
        bytes[at] = static_cast<char>('a' + (at * 7 + static_cast<std::size_t>(seed)) % 26);
    return bytes;
}

// The bytes with runs of capitals: a long one, across many windows of any size, and short ones
// every 997 bytes.
std::string recoded(std::string bytes)
{
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if ((at > MiB / 2 && at < 3 * MiB) || at % 997 < 40)
            bytes[at] = static_cast<char>(bytes[at] - 'a' + 'A');
    }
    return bytes;
}

}  // namespace

TEST(RollbackWindows, EveryRunPutBackAcrossTheWindowsWhereverTheRecodingStopped)
{
    const std::string table = pattern(5 * MiB + 321, 0);
    const std::string memo = pattern(MiB + 77, 3);
    const std::string header = "\x03" + table.substr(1, 31);
    std::string changedHeader = header;
    changedHeader[1] = 'Z';
    // How far the recoding wrote the table before it stopped: nothing, part, all of it.
    for (const std::size_t written : {std::size_t{0}, 3 * MiB + 5, table.size()}) {
        MemoryStorage storage(written_journal::folder());
        const std::string tablePath = storage.path("t.dbf");
        const std::string memoPath = storage.path("t.fpt");
        JournalWriter journal;
        journal.storage = &storage;
        std::string reason;
        ASSERT_TRUE(beginJournal(journal, tablePath, JournalHead{table.size(), "t.fpt", "", ""}, reason)) << reason;
        const std::string changed = recoded(table);
        const std::string changedMemo = recoded(memo);
        // Journalled in windows of 768 KiB, table and memo file by turns.
        constexpr std::size_t WINDOW = 768 << 10;
        for (std::size_t at = 0; at < table.size(); at += WINDOW) {
            const std::size_t length = std::min(WINDOW, table.size() - at);
            ASSERT_TRUE(journalChanges(journal, JournalTarget::Table, at, table.data() + at, changed.data() + at,
                                       length, reason));
            if (at < memo.size()) {
                const std::size_t memoLength = std::min(WINDOW, memo.size() - at);
                ASSERT_TRUE(journalChanges(journal, JournalTarget::Memo, at, memo.data() + at, changedMemo.data() + at,
                                           memoLength, reason));
            }
        }
        ASSERT_TRUE(journalChanges(journal, JournalTarget::Table, 0, header.data(), changedHeader.data(), header.size(),
                                   reason));
        ASSERT_TRUE(commitJournal(journal, reason)) << reason;
        letGoOfJournal(journal);

        std::string left = changed.substr(0, written) + table.substr(written);
        if (written == table.size())
            left.replace(0, header.size(), changedHeader);
        storage.put(tablePath, left);
        storage.put(memoPath, written == 0 ? memo : changedMemo);
        platform::OpenedFile opened = storage.openForUpdate(tablePath);
        EXPECT_EQ(rollBackJournal(storage, tablePath, *opened.file, storage.folder(), reason), Rollback::RolledBack)
            << written << ": " << reason;
        EXPECT_TRUE(storage.bytesOf(tablePath) == table) << written;
        EXPECT_TRUE(storage.bytesOf(memoPath) == memo) << written;
        EXPECT_FALSE(storage.bytesOf(journalPathOf(tablePath))) << written;
    }
}
