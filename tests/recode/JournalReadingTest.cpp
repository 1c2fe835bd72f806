// A journal's states as its reader tells them and as the rollback takes them: journals written
// by the journal's writer into memory, then torn, broken or replaced, beside a table in memory.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MemoryStorage.h"
#include "WrittenJournal.h"
#include "recode/JournalFormat.h"
#include "recode/JournalReader.h"
#include "recode/JournalRollback.h"

namespace {

using namespace journal_format;

using written_journal::littleEndian;
using written_journal::ORIGINAL;
using written_journal::RECODED;
using written_journal::withChecksum;

// The process token of a run that died: this machine's, an earlier boot's.
std::string deadToken()
{
    // The token is text split by tabs, and only its second field is swapped. A token of the form
    // A, tab, B, tab, C comes back as A, tab, "an-earlier-boot", tab, C. The fields around it stay
    // this process's own, so the boot field alone makes the holder count as dead.
    std::string token = platform::processToken();
    const std::size_t boot = token.find('\t') + 1;
    return token.replace(boot, token.find('\t', boot) - boot, "an-earlier-boot");
}

// The journals of the table: the writer's, sealed; marked done; let go by its holder; and the
// same as the layouts before wrote it: version 2 (its seal without a checksum of the entries),
// version 1 (no holder either, its head's checksum over all of it).
struct Journals {
    std::string sealed;
    std::string done;
    std::string letGo;
    std::string layoutTwo;
    std::string previousLayout;
    // Length of the head in the sealed, done and letGo journals, so also the offset of their first
    // entry. It doesn't hold for previousLayout, whose head is built separately.
    std::size_t headBytes = 0;
};

// The holder goes to the journal's writer as given. With deadToken() the sealed journal is
// expected to be rolled back; with an empty string it is expected to count as held by a run still
// going.
Journals journalsOf(const std::string& holder)
{
    const written_journal::Written written = written_journal::writeJournal({}, holder);
    Journals j;
    j.sealed = written.sealed;
    j.done = written.done;
    j.headBytes = written.headBytes;
    j.letGo = j.sealed;
    // One byte is cleared and no checksum is made anew. The reader is still expected to find a
    // head here, so letting go must stay possible without rewriting the head.
    j.letGo[HELD_AT] = 0;

    // The entries are what lies between head and seal. They are reused byte for byte in version 1,
    // where only the head and the seal differ.
    const std::string entries = j.sealed.substr(j.headBytes, j.sealed.size() - j.headBytes - SEAL_BYTES);
    // The version 1 head is put together by hand, as the writer makes only the current layout: 8
    // bytes of magic, 8 of table size, then 2, 2 and 4 bytes of zeros, 24 in all before its
    // checksum.
    std::string previous = withChecksum("QVXJRNL1" + littleEndian(ORIGINAL.size(), 8) + littleEndian(0, 2)
                                        + littleEndian(0, 2) + littleEndian(0, 4))
                           + entries;
    // The seal's 8-byte number is the length of all that precedes it, head and entries together,
    // so it has to be taken after the entries are appended.
    j.previousLayout =
        previous
        + withChecksum(static_cast<char>(JournalTarget::Seal) + littleEndian(previous.size(), 8) + littleEndian(0, 4));
    j.layoutTwo = written_journal::asLayoutTwo(written);
    return j;
}

// FirstWindowBack is a rollback that stopped halfway: the first 50 bytes are original again, the
// rest is still recoded.
enum class TableAfter { AsGiven, Original, FirstWindowBack };

// One journal beside one table, with what the reader alone must say of it and then what the
// rollback must do with the pair. The same journal may appear twice with different tables, since
// the outcome depends on both.
struct Case {
    const char* what;
    std::string journal;
    std::string table;  // as the rollback finds it
    // What the reader tells.
    int layout;
    // True where the journal opens with zeros in place of its magic. Zeroing the magic alone is
    // enough, as the version 2 case shows. A foreign file has no head either, but is not zeros,
    // and that tells the two apart.
    bool zeros;
    bool head;
    // Open also covers a version 3 journal that has its seal, but whose entries or head no longer
    // agree with it.
    JournalEnding ending;
    // The last state is the one that stopped the reading, so a list ends in End, Torn or Broken.
    // End comes both before a seal and where the file stops right after a whole entry; a seal cut
    // short reads as Torn.
    std::vector<EntryState> entries;  // read while they are whole; checked where there is a head
    // What the rollback does.
    Rollback rollback;
    TableAfter tableAfter;
    bool journalStays;
};

}  // namespace

TEST(JournalReading, EachStateAsReadAndAsRolledBack)
{
    const Journals dead = journalsOf(deadToken());
    const Journals live = journalsOf("");
    // Offset of the seal's first byte; the byte before it is the last of the second entry's
    // checksum.
    const std::size_t sealAt = dead.sealed.size() - SEAL_BYTES;
    // Broken or lost where a power cut leaves them: the second entry's checksum; the checksum the
    // seal carries, the seal's own made anew; the head (version 2: its magic).
    std::string broken = dead.sealed;
    broken[sealAt - 1] ^= 1;
    const std::string unmatched = written_journal::withSealUnmatched(dead.sealed);
    std::string zeroHead = dead.sealed;
    // Zeros of the same length replace the head, so the entries and the seal keep their offsets.
    zeroHead.replace(0, dead.headBytes, dead.headBytes, '\0');
    std::string brokenTwo = dead.layoutTwo;
    // Version 2 has a seal of its own length, so the end of the last entry is counted back with
    // SEAL_BYTES_BEFORE, not with SEAL_BYTES.
    brokenTwo[brokenTwo.size() - SEAL_BYTES_BEFORE - 1] ^= 1;
    std::string zeroHeadTwo = dead.layoutTwo;
    zeroHeadTwo.replace(0, sizeof MAGIC, sizeof MAGIC, '\0');
    using enum EntryState;
    // A journal that reads as Open is dropped without touching the table if the table still holds
    // the original, and fails and stays if the table holds recoded bytes. The broken, unmatched
    // and zeroHead journals are each tried both ways. Version 2's seal cannot vouch for the
    // entries, so its journal still reads as Sealed with a broken entry, and the rollback finds
    // the damage only after putting the first entry back.
    const Case cases[] = {
        {"sealed, its holder dead",
         dead.sealed,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::Original,
         false},
        {"sealed, let go by its holder",
         live.letGo,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::Original,
         false},
        {"sealed, held by a run that still runs",
         live.sealed,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::InUse,
         TableAfter::AsGiven,
         true},
        {"version 2, sealed",
         dead.layoutTwo,
         RECODED,
         2,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::Original,
         false},
        {"version 1, sealed",
         dead.previousLayout,
         RECODED,
         1,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::Original,
         false},
        {"no seal yet",
         dead.sealed.substr(0, sealAt),
         ORIGINAL,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"a torn tail",
         dead.sealed.substr(0, sealAt - 5),
         ORIGINAL,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Torn},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"the seal torn",
         dead.sealed.substr(0, dead.sealed.size() - 5),
         ORIGINAL,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Whole, Torn},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"its head torn",
         dead.sealed.substr(0, dead.headBytes - 3),
         ORIGINAL,
         3,
         false,
         false,
         JournalEnding::Open,
         {},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"sealed, an entry broken before the seal",
         broken,
         ORIGINAL,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Broken},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"sealed, its checksum not of the entries",
         unmatched,
         ORIGINAL,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"sealed, its head lost to zeros",
         zeroHead,
         ORIGINAL,
         0,
         true,
         false,
         JournalEnding::Open,
         {},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"sealed, an entry broken since the table was written",
         broken,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Broken},
         Rollback::Failed,
         TableAfter::AsGiven,
         true},
        {"sealed, its checksum damaged since the table was written",
         unmatched,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Open,
         {Whole, Whole, End},
         Rollback::Failed,
         TableAfter::AsGiven,
         true},
        {"sealed, its head lost to zeros since the table was written",
         zeroHead,
         RECODED,
         0,
         true,
         false,
         JournalEnding::Open,
         {},
         Rollback::Failed,
         TableAfter::AsGiven,
         true},
        {"version 2, sealed with a broken entry",
         brokenTwo,
         RECODED,
         2,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Broken},
         Rollback::Failed,
         TableAfter::FirstWindowBack,
         true},
        {"version 2, no seal yet",
         dead.layoutTwo.substr(0, dead.layoutTwo.size() - SEAL_BYTES_BEFORE),
         ORIGINAL,
         2,
         false,
         true,
         JournalEnding::Open,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"version 2, sealed, its head lost to zeros",
         zeroHeadTwo,
         RECODED,
         0,
         true,
         false,
         JournalEnding::Sealed,
         {},
         Rollback::Failed,
         TableAfter::AsGiven,
         true},
        {"marked done",
         dead.done,
         RECODED,
         3,
         false,
         true,
         JournalEnding::Done,
         {Whole, Whole, End},
         Rollback::RolledBack,
         TableAfter::AsGiven,
         false},
        {"sealed, a table whose size changed",
         dead.sealed,
         RECODED + "grown",
         3,
         false,
         true,
         JournalEnding::Sealed,
         {Whole, Whole, End},
         Rollback::Failed,
         TableAfter::AsGiven,
         true},
        {"a foreign file of the journal's name",
         "notes of someone else",
         RECODED,
         0,
         false,
         false,
         JournalEnding::Open,
         {},
         Rollback::Foreign,
         TableAfter::AsGiven,
         true},
    };
    for (const Case& c : cases) {
        MemoryFile file(c.journal);
        JournalReader reader(file);
        // Success here means only that the opening could be read. It is expected for torn, zeroed
        // and foreign journals too, which are told apart by the checks that follow.
        ASSERT_TRUE(reader.readOpening()) << c.what;
        EXPECT_EQ(reader.layout(), c.layout) << c.what;
        EXPECT_EQ(reader.zeros(), c.zeros) << c.what;
        EXPECT_EQ(reader.head().has_value(), c.head) << c.what;
        EXPECT_EQ(reader.ending(), c.ending) << c.what;
        if (reader.head()) {
            EXPECT_EQ(reader.head()->content.tableSize, ORIGINAL.size()) << c.what;
            // Version 1 alone has no holder to name; every later head must give one, even after
            // the journal was let go.
            EXPECT_EQ(reader.head()->holder.empty(), c.layout == 1) << c.what;
            std::vector<EntryState> entries;
            JournalEntry entry;
            // The state that ends the loop is recorded as well, and nothing is read past it.
            do
                entries.push_back(reader.nextEntry(entry));
            while (entries.back() == Whole);
            EXPECT_EQ(entries, c.entries) << c.what;
        }

        // Fresh storage for each case, so no table or journal of an earlier one is left to be
        // found.
        MemoryStorage storage(written_journal::folder());
        const std::string table = storage.path(written_journal::TABLE_NAME);
        storage.put(table, c.table);
        storage.put(journalPathOf(table), c.journal);
        platform::OpenedFile opened = storage.openForUpdate(table);
        std::string reason;
        EXPECT_EQ(rollBackJournal(storage, table, *opened.file, storage.folder(), reason), c.rollback)
            << c.what << ": " << reason;
        // The first entry covers the table up to offset 50 and the second starts there, so with
        // the second broken the expected table is 50 original bytes followed by the recoded ones.
        const std::string expected = c.tableAfter == TableAfter::AsGiven ? c.table
                                     : c.tableAfter == TableAfter::Original
                                         ? ORIGINAL
                                         : ORIGINAL.substr(0, 50) + RECODED.substr(50);
        EXPECT_EQ(storage.bytesOf(table), expected) << c.what;
        EXPECT_EQ(storage.bytesOf(journalPathOf(table)).has_value(), c.journalStays) << c.what;
        if (c.journalStays) {
            // A journal that stays must stay byte for byte, its holder mark included, so that a
            // later run finds the same evidence.
            EXPECT_EQ(storage.bytesOf(journalPathOf(table)), c.journal) << c.what;
        }
    }
}

// An entry's runs as they were written: each run's offset in the table and the original bytes.
TEST(JournalReading, AnEntrysRunsAreTheOriginalBytesWhereTheRecodingChangesThem)
{
    const Journals dead = journalsOf(deadToken());
    MemoryFile file(dead.sealed);
    JournalReader reader(file);
    ASSERT_TRUE(reader.readOpening());
    std::string runs;
    JournalEntry entry;
    while (reader.nextEntry(entry) == EntryState::Whole) {
        // No memo file or code-page file takes part here, so each entry is for the table itself.
        EXPECT_EQ(entry.target, static_cast<std::uint64_t>(JournalTarget::Table));
        entry.forEachRun([&](std::uint64_t offset, const char* data, std::uint64_t length) {
            runs += std::to_string(offset) + ":" + std::string(data, static_cast<std::size_t>(length)) + " ";
            return true;
        });
    }
    // Bytes 10 to 39 are in no run, as the recoding leaves them alone. The runs at 40 and at 50
    // touch (40 + 10 = 50) yet stay separate, because they belong to different entries.
    EXPECT_EQ(runs, "0:" + std::string(10, 'a') + " 40:" + std::string(10, 'a') + " 50:" + std::string(20, 'b') + " ");
}
