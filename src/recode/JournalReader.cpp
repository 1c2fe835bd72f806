#include "recode/JournalReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    if (version >= 2) {
        head.held = reader.number(1) != 0;
        head.holder = reader.text(2);
    }
    head.content.tableSize = reader.number(8);
    head.content.memoName = reader.text(2);
    head.content.codePageName = reader.text(2);
    head.content.codePageText = reader.text(4);
    if (!reader.checked(version >= 2 ? TOKEN_AT : 0))
        return std::nullopt;
    return head;
}

}  // namespace

JournalReader::JournalReader(platform::File& file, std::optional<std::uint64_t> size) : file_(file), givenSize_(size) {}

bool JournalReader::readOpening()
{
    const std::optional<std::uint64_t> size = givenSize_ ? givenSize_ : file_.size();
    if (!size) {
        failure_ = file_.lastError();
        return false;
    }
    size_ = limit_ = *size;
    if (!readLayout() || !readEnding()) {
        failure_ = failure_.empty() ? file_.lastError() : failure_;
        return false;
    }
    if (layout_ != 0)
        readHead();
    // A seal that does not match: its entries, up to the seal, read from where the seal says
    // they begin when the head is lost; what they hold tells whether the journal was acted on.
    if (sealUnmatched_ && !head_)
        at_ = sealedEntriesAt_.value_or(size_ - sealBytes_);
    limit_ = ending_ == JournalEnding::Open && !sealUnmatched_ ? size_ : std::max(at_, size_ - sealBytes_);
    return true;
}

bool JournalReader::readLayout()
{
    char prefix[sizeof MAGIC] = {};
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof MAGIC, size_));
    if (file_.readAt(0, prefix, length) != length)
        return false;
    zeros_ = std::all_of(prefix, prefix + length, [](char c) { return c == 0; });
    const auto named = [&](const char* magic) { return std::memcmp(prefix, magic, length) == 0; };
    layout_ = named(MAGIC) ? LAYOUT : named(MAGIC_2) ? 2 : named(MAGIC_1) ? 1 : 0;
    return true;
}

// The seal of the layout, or of either when the head is lost to zeros: a seal of today's layout
// counts only with the checksum of what lies before it.
bool JournalReader::readEnding()
{
    ending_ = JournalEnding::Open;
    sealBytes_ = layout_ == 1 || layout_ == 2 ? SEAL_BYTES_BEFORE : SEAL_BYTES;
    std::optional<Sealing> sealing;
    if (!readSeal(sealing))
        return false;
    if (ending_ == JournalEnding::Open && layout_ == 0) {
        sealBytes_ = SEAL_BYTES_BEFORE;
        if (!readSeal(sealing))
            return false;
    }
    if (ending_ != JournalEnding::Sealed || !sealing)
        return true;
    const std::uint64_t sealAt = size_ - sealBytes_;
    bool matches = false;
    if (!checksumMatches(sealAt, sealing->checksum, matches))
        return false;
    if (!matches) {
        ending_ = JournalEnding::Open;
        sealUnmatched_ = true;
        if (sealing->entriesAt >= TOKEN_AT && sealing->entriesAt <= sealAt)
            sealedEntriesAt_ = sealing->entriesAt;
    }
    return true;
}

// The last sealBytes_ bytes, when they are a whole seal or done mark: `sealing` what today's
// layout's carries.
bool JournalReader::readSeal(std::optional<Sealing>& sealing)
{
    if (size_ < sealBytes_)
        return true;
    const std::uint64_t sealAt = size_ - sealBytes_;
    char seal[SEAL_BYTES];
    if (file_.readAt(sealAt, seal, sealBytes_) != sealBytes_)
        return false;
    Reader fields{seal, sealBytes_};
    const std::uint64_t mark = fields.number(1);
    const std::uint64_t payload = sealBytes_ - SEAL_BYTES_BEFORE;
    if (fields.number(8) != sealAt || fields.number(4) != payload)
        return true;
    Sealing carried;
    if (payload != 0) {
        carried.entriesAt = fields.number(8);
        carried.checksum = fields.number(CHECKSUM_BYTES);
    }
    if (!fields.checked(0))
        return true;
    if (payload != 0)
        sealing = carried;
    if (mark == static_cast<std::uint64_t>(JournalTarget::Seal))
        ending_ = JournalEnding::Sealed;
    else if (mark == static_cast<std::uint64_t>(JournalTarget::Done))
        ending_ = JournalEnding::Done;
    return true;
}

// Whether the journal from the head's token up to `end` has the checksum, read a piece at a time.
bool JournalReader::checksumMatches(std::uint64_t end, std::uint64_t expected, bool& matches)
{
    constexpr std::size_t PIECE = std::size_t{1} << 20;
    matches = false;
    if (end < TOKEN_AT)
        return true;
    Checksum sum;
    std::vector<char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(PIECE, end - TOKEN_AT)));
    for (std::uint64_t at = TOKEN_AT; at < end;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - at));
        const std::optional<std::size_t> got = file_.readAt(at, piece.data(), length);
        if (!got || *got != length) {
            failure_ = got ? "журнал перекодировки прочитан не полностью" : file_.lastError();
            return false;
        }
        sum.add(piece.data(), length);
        at += length;
    }
    matches = sum.value() == expected;
    return true;
}

// Each of the head's parts taken once the lengths before it are known. From version 2 on it
// names its holder after the magic.
void JournalReader::readHead()
{
    std::string head;
    if (!take(head, sizeof MAGIC)
        || (layout_ >= 2 && (!take(head, TOKEN_AT + 2 - sizeof MAGIC) || !take(head, lastNumber(head, 2))))
        || !take(head, 8 + 2) || !take(head, lastNumber(head, 2) + 2) || !take(head, lastNumber(head, 2) + 4))
        return;
    const std::uint64_t textLength = lastNumber(head, 4);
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
    return takePiece(file_, at_, limit_, piece, count, failure_);
}

bool takePiece(platform::File& file, std::uint64_t& at, std::uint64_t limit, std::string& piece, std::uint64_t count,
               std::string& failure)
{
    if (count > limit - at)
        return false;
    const std::size_t start = piece.size();
    piece.resize(start + static_cast<std::size_t>(count));
    const std::optional<std::size_t> got = file.readAt(at, piece.data() + start, static_cast<std::size_t>(count));
    if (!got || *got != count) {
        failure = got ? "журнал перекодировки прочитан не полностью" : file.lastError();
        piece.resize(start);
        return false;
    }
    at += count;
    return true;
}
