// A journal file as it stands, read back: its layout, its head, its entries and how it ends.
// The reader decides nothing; what a journal's state means is the rollback's (JournalRollback.h).
// It holds no more than one entry at a time, whatever the journal's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recode/JournalFormat.h"
#include "recode/RecodeJournal.h"
#include "platform/System.h"

// How the journal ends: in its seal (of today's layout, one whose checksum matches everything
// before it; before, one written only once everything before it was durable); in the mark that
// its recoding is done, written over the seal; or in neither.
enum class JournalEnding { Open, Sealed, Done };

// The head as read, whole.
struct JournalHeadRead {
    bool held = false;   // its held byte (from version 2 on): its holder had not let it go
    std::string holder;  // the holder's process token (from version 2 on); empty in version 1
    JournalHead content;
};

enum class EntryState {
    Whole,
    End,     // no entry left before the seal
    Torn,    // the journal ends inside the entry
    Broken,  // its length is past all bounds or its checksum does not match
    Failed,  // a read failed: failure() says why
};

// One entry, whole and checked: its target, base offset and runs of original bytes.
struct JournalEntry {
    std::uint64_t target = 0;  // a JournalTarget in a sound journal, as written in any other
    std::uint64_t base = 0;
    std::string bytes;  // the entry as read: its head, payload and checksum

    // Calls visit(offset, data, length) for each run, in order; stops at a run cut short (the
    // rest of such a payload is passed over) or when visit returns false: false then.
    template <typename Visit>
    bool forEachRun(Visit visit) const
    {
        const std::size_t payloadEnd = bytes.size() - journal_format::CHECKSUM_BYTES;
        journal_format::Reader runs{bytes.data(), payloadEnd, journal_format::ENTRY_HEAD_BYTES};
        std::uint64_t position = base;
        while (runs.ok && runs.at < payloadEnd) {
            position += runs.varint();
            const std::uint64_t length = runs.varint();
            if (!runs.ok || length > payloadEnd - runs.at)
                return true;
            if (!visit(position, runs.data + runs.at, length))
                return false;
            runs.at += static_cast<std::size_t>(length);
            position += length;
        }
        return true;
    }
};

// Appends the `count` bytes of the file at `at` to `piece` and moves `at` past them: false, the
// piece as it was, when the file (up to `limit`) ends before them, or when the read fails (then
// `failure` holds the reason).
bool takePiece(platform::File& file, std::uint64_t& at, std::uint64_t limit, std::string& piece, std::uint64_t count,
               std::string& failure);

class JournalReader {
public:
    // The journal in the file, `size` bytes long (the file's size when not given).
    explicit JournalReader(platform::File& file, std::optional<std::uint64_t> size = std::nullopt);

    // Reads its size, how it ends, its layout and its head: false when one of the first three
    // cannot be read. A head that cannot be read is none, and failure() says why.
    bool readOpening();
    // The layout its first bytes name: 3 (journal_format::LAYOUT), 2 or 1 (read, never written),
    // or 0 for none. One that ends inside them is taken as today's: its head is not whole either
    // way.
    int layout() const { return layout_; }
    // Its first bytes (as many as the magic's) are all zero bytes.
    bool zeros() const { return zeros_; }
    JournalEnding ending() const { return ending_; }
    // It ends in a whole seal whose checksum does not match what lies before it: Open all the
    // same, its entries read up to the seal (from where the seal says they begin, when the head
    // is lost; none when that is out of bounds).
    bool sealUnmatched() const { return sealUnmatched_; }
    // Nothing when the head was never written whole (or the layout is neither).
    const std::optional<JournalHeadRead>& head() const { return head_; }

    // The entries between the head and the seal (or the end, when there is none), one a call.
    EntryState nextEntry(JournalEntry& entry);

    const std::string& failure() const { return failure_; }

private:
    // Appends the next `count` bytes to `piece`: false when the journal ends before them (a
    // piece cut short) or the read fails (then failure_ holds the reason).
    bool take(std::string& piece, std::uint64_t count);
    bool readLayout();
    bool readEnding();
    // What today's seal carries.
    struct Sealing {
        std::uint64_t entriesAt = 0;
        std::uint64_t checksum = 0;
    };
    bool readSeal(std::optional<Sealing>& sealing);
    bool checksumMatches(std::uint64_t end, std::uint64_t expected, bool& matches);
    void readHead();

    platform::File& file_;
    std::optional<std::uint64_t> givenSize_;
    std::uint64_t size_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t limit_ = 0;  // where what is read now ends: the journal, or its entries
    int layout_ = 0;
    std::size_t sealBytes_ = journal_format::SEAL_BYTES;
    bool zeros_ = false;
    JournalEnding ending_ = JournalEnding::Open;
    bool sealUnmatched_ = false;
    std::optional<std::uint64_t> sealedEntriesAt_;
    std::optional<JournalHeadRead> head_;
    std::string failure_;
};
