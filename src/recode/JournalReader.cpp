/*
 * Reads a journal from its ends inward: the last bytes settle how it ends, the first ones its
 * layout, and then the head is read piece by piece. After that the entries come one a call. Head
 * and entries share one position, which moves forward only when a piece is read in full, and one
 * limit, which drops from the file's end to the seal's start once the head is done. So the opening
 * must be read before the first entry is asked for.
 */
#include "recode/JournalReader.h"

#include <algorithm>
#include <cstring>

using namespace journal_format;

namespace {

// Number `count` bytes long, little-endian, at the end of the piece.
std::uint64_t lastNumber(const std::string& piece, int count)
{
    // The piece must already hold at least `count` bytes, or this start position wraps around.
    Reader reader{piece.data(), piece.size(), piece.size() - static_cast<std::size_t>(count)};
    return reader.number(count);
}

// The head's fields, checked by its checksum; nothing when they do not add up. A version-1 head
// names no holder: held by nobody but its lock.
std::optional<JournalHeadRead> parseHead(const std::string& bytes, int version)
{
    Reader reader{bytes.data(), bytes.size(), sizeof MAGIC};
    JournalHeadRead head;
    if (version == 2) {
        head.held = reader.number(1) != 0;
        head.holder = reader.text(2);
    }
    head.content.tableSize = reader.number(8);
    head.content.memoName = reader.text(2);
    head.content.codePageName = reader.text(2);
    head.content.codePageText = reader.text(4);
    // In version 2 the sum starts after the held byte, so that byte can change without making the
    // head's checksum wrong.
    if (!reader.checked(version == 2 ? TOKEN_AT : 0))
        return std::nullopt;
    return head;
}

}  // namespace

JournalReader::JournalReader(platform::File& file, std::optional<std::uint64_t> size) : file_(file), givenSize_(size) {}

bool JournalReader::readOpening()
{
    const std::optional<std::uint64_t> size = givenSize_ ? givenSize_ : file_.size();
    if (!size || !readEnding(*size) || !readLayout()) {
        failure_ = file_.lastError();
        return false;
    }
    if (layout_ != 0)
        readHead();
    // A head that runs into the last 21 bytes leaves the position past the seal's start; the
    // maximum keeps the limit from falling below it, which the subtraction in take() relies on.
    limit_ = ending_ == JournalEnding::Open ? size_ : std::max(at_, size_ - SEAL_BYTES);
    return true;
}

bool JournalReader::readEnding(std::uint64_t size)
{
    size_ = limit_ = size;
    ending_ = JournalEnding::Open;
    if (size < SEAL_BYTES)
        return true;
    const std::uint64_t sealAt = size - SEAL_BYTES;
    char seal[SEAL_BYTES];
    if (file_.readAt(sealAt, seal, SEAL_BYTES) != SEAL_BYTES)
        return false;
    Reader fields{seal, SEAL_BYTES};
    const std::uint64_t mark = fields.number(1);
    // A seal must name its own offset: in a journal of 100 bytes it starts at 79, and its base
    // must be 79.
    if (fields.number(8) != sealAt || fields.number(4) != 0 || !fields.checked(0))
        return true;
    if (mark == static_cast<std::uint64_t>(JournalTarget::Seal))
        ending_ = JournalEnding::Sealed;
    else if (mark == static_cast<std::uint64_t>(JournalTarget::Done))
        ending_ = JournalEnding::Done;
    return true;
}

bool JournalReader::readLayout()
{
    char prefix[sizeof MAGIC] = {};
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof MAGIC, size_));
    if (file_.readAt(0, prefix, length) != length)
        return false;
    zeros_ = std::all_of(prefix, prefix + length, [](char c) { return c == 0; });
    // An empty file compares equal over zero bytes, so it counts as version 2 and as zeros.
    layout_ = std::memcmp(prefix, MAGIC, length) == 0 ? 2 : std::memcmp(prefix, MAGIC_1, length) == 0 ? 1 : 0;
    return true;
}

// Each of the head's parts taken once the lengths before it are known. Version 2 names its
// holder after the magic.
void JournalReader::readHead()
{
    std::string head;
    if (!take(head, sizeof MAGIC)
        || (layout_ == 2 && (!take(head, TOKEN_AT + 2 - sizeof MAGIC) || !take(head, lastNumber(head, 2))))
        || !take(head, 8 + 2) || !take(head, lastNumber(head, 2) + 2) || !take(head, lastNumber(head, 2) + 4))
        return;
    const std::uint64_t textLength = lastNumber(head, 4);
    // The length is bounded before memory is set aside for it, since the head's checksum has not
    // been checked yet.
    if (textLength > MOST_ENTRY_BYTES || !take(head, textLength + CHECKSUM_BYTES))
        return;
    head_ = parseHead(head, layout_);
}

EntryState JournalReader::nextEntry(JournalEntry& entry)
{
    if (at_ == limit_)
        return EntryState::End;
    entry.bytes.clear();
    if (!take(entry.bytes, ENTRY_HEAD_BYTES))
        return failure_.empty() ? EntryState::Torn : EntryState::Failed;
    Reader fields{entry.bytes.data(), entry.bytes.size()};
    entry.target = fields.number(1);
    entry.base = fields.number(8);
    const std::uint64_t payload = fields.number(4);
    if (payload > MOST_ENTRY_BYTES)
        return EntryState::Broken;
    if (!take(entry.bytes, payload + CHECKSUM_BYTES))
        return failure_.empty() ? EntryState::Torn : EntryState::Failed;
    // With a payload of 10 bytes the stored checksum starts at 23, and the sum covers bytes 0 to
    // 22.
    Reader checked{entry.bytes.data(), entry.bytes.size(), ENTRY_HEAD_BYTES + static_cast<std::size_t>(payload)};
    return checked.checked(0) ? EntryState::Whole : EntryState::Broken;
}

bool JournalReader::take(std::string& piece, std::uint64_t count)
{
    // Subtracting, not adding to the position, keeps a huge count from overflowing past the check.
    if (count > limit_ - at_)
        return false;
    const std::size_t start = piece.size();
    piece.resize(start + static_cast<std::size_t>(count));
    const std::optional<std::size_t> got = file_.readAt(at_, piece.data() + start, static_cast<std::size_t>(count));
    if (!got || *got != count) {
        failure_ = got ? "журнал перекодировки прочитан не полностью" : file_.lastError();
        return false;
    }
    at_ += count;
    return true;
}
