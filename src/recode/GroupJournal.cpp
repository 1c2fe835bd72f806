/*
 * Keeps the journals of several tables as sections of one file, and reads such a file back. After
 * a checksummed head come the sections, each behind a frame that carries its length and its
 * table's proof. beginSection writes a frame with length 0 and gives the journal writer a
 * JournalSection, a window on the file that counts offsets from the section's start; sealSection
 * then fills in the length, or dropSection gives the space back. end_ is where the next frame
 * goes, and only sealing moves it forward. readGroupJournal walks from frame to frame and stops at
 * the first that is not whole and sealed.
 */
#include "recode/GroupJournal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "recode/JournalFormat.h"
#include "recode/JournalReader.h"

using namespace journal_format;

namespace {

// A frame's length field, then its name and proof.
constexpr std::size_t FRAME_LENGTH_BYTES = 8;

// The checksum starts after the length field, so sealSection can fill in the length later without
// spoiling it.
std::vector<char> frameOf(const SectionProof& proof)
{
    std::vector<char> frame;
    putNumber(frame, 0, FRAME_LENGTH_BYTES);
    putText(frame, proof.tableName, 2);
    putText(frame, proof.headerBefore, 1);
    putText(frame, proof.headerAfter, 1);
    putChecksum(frame, FRAME_LENGTH_BYTES);
    return frame;
}

}  // namespace

// The folder must end in a separator, as the name is appended directly: slot 7 gives
// "quorvex-group-07.qvjournal".
std::string groupJournalPath(const std::string& folder, int slot)
{
    char name[40];
    std::snprintf(name, sizeof name, "quorvex-group-%02d.qvjournal", slot);
    return folder + name;
}

std::optional<std::size_t> JournalSection::readAt(std::uint64_t offset, char* data, std::size_t bytes)
{
    // Reads stop at the section's own length, or they would run into bytes a dropped section left
    // behind. With a length of 100, asking for 50 bytes at 90 reads 10.
    if (offset >= length_)
        return 0;
    const auto inside = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, length_ - offset));
    return group_.readAt(base_ + offset, data, inside);
}

bool JournalSection::writeAt(std::uint64_t offset, const char* data, std::size_t bytes)
{
    if (!group_.writeAt(base_ + offset, data, bytes))
        return false;
    // Writing over earlier bytes never shrinks the section: at length 100, 20 bytes at 10 leave
    // 100, and 20 bytes at 90 make it 110.
    length_ = std::max(length_, offset + bytes);
    return true;
}

bool GroupJournal::create(const std::string& folder, const std::string& holder, bool staleRemoved, std::string& reason)
{
    // The byte 1 says the journal is held. It stands before TOKEN_AT, where the checksum begins,
    // so changing it leaves the checksum valid.
    std::vector<char> head(GROUP_MAGIC, GROUP_MAGIC + sizeof GROUP_MAGIC);
    head.push_back(1);
    putText(head, holder, 2);
    putChecksum(head, TOKEN_AT);
    // Named with its head written, as a table's journal is.
    std::vector<std::string> names;
    for (int slot = 1; slot <= GROUP_SLOTS; ++slot)
        names.push_back(groupJournalPath(folder, slot));
    file_ = createJournalFile(storage_, names, head, staleRemoved, path_, reason);
    if (!file_)
        return false;
    // A journal of its own, whatever became of the group's one before.
    end_ = head.size();
    nameDurable_ = kept_ = durableRemoval_ = false;
    return true;
}

bool GroupJournal::beginSection(JournalWriter& journal, const SectionProof& proof, const JournalHead& head,
                                std::string& reason)
{
    const std::vector<char> frame = frameOf(proof);
    if (!file_->writeAt(end_, frame.data(), frame.size())) {
        reason = "журнал " + path_ + " не записан: " + file_->lastError();
        return false;
    }
    // end_ stays put until the section is sealed, so after a failure below the next beginSection
    // writes over this frame.
    sectionAt_ = end_;
    sectionBase_ = end_ + frame.size();
    return beginJournalSection(journal, std::make_unique<JournalSection>(*file_, sectionBase_), path_, head, reason);
}

bool GroupJournal::sealSection(const JournalWriter& journal, std::string& reason)
{
    std::vector<char> length;
    putNumber(length, journal.end, FRAME_LENGTH_BYTES);
    // After it, a frame of no length ends the sections, until the next is written over it: what
    // a section given up left beyond never reads as one.
    const std::vector<char> end(FRAME_LENGTH_BYTES, '\0');
    // journal.end counts from the section's start: with a base of 200 and an end of 1000, the next
    // frame goes at 1200.
    const std::uint64_t sectionEnd = sectionBase_ + journal.end;
    if (!file_->writeAt(sectionAt_, length.data(), length.size())
        || !file_->writeAt(sectionEnd, end.data(), end.size())) {
        reason = "журнал " + path_ + " не записан: " + file_->lastError();
        return false;
    }
    end_ = sectionEnd;
    return true;
}

void GroupJournal::dropSection(JournalWriter& journal)
{
    // Not sealed: its frame's length stays 0, and whatever follows is written over it.
    journal.file.reset();
    end_ = sectionAt_;
}

bool GroupJournal::makeDurable(std::string& reason)
{
    if (!file_->sync()) {
        reason = "журнал " + path_ + " не записан на диск: " + file_->lastError();
        return false;
    }
    // The folder is synced only until that has succeeded once; after a failure nameDurable_ stays
    // false and the next call tries again.
    if (!nameDurable_ && !storage_.syncFolder(platform::folderOf(path_))) {
        reason = "папка журнала " + path_ + " не записана на диск";
        return false;
    }
    nameDurable_ = true;
    return true;
}

// Needs an open journal. A name that is already gone counts as removed; if it is still there, the
// file stays open.
bool GroupJournal::remove(std::string& reason)
{
    if (!storage_.removeFile(path_, reason) && storage_.nameExists(path_))
        return false;
    file_->close();
    file_.reset();
    if (durableRemoval_)
        storage_.syncFolder(platform::folderOf(path_));
    return true;
}

// Does nothing when no journal is open, so it may follow remove().
void GroupJournal::letGo()
{
    if (!file_)
        return;
    markLetGo(*file_);
    file_.reset();
}

// The failure text must come in empty: take() leaves it so when the bytes merely run out, and that
// alone tells Torn from Failed. Rely on the result's fields only after Read, since the holder is
// stored before its checksum is tested.
GroupReading readGroupJournal(platform::File& file, GroupJournalRead& read, std::string& failure)
{
    const std::optional<std::uint64_t> size = file.size();
    if (!size) {
        failure = file.lastError();
        return GroupReading::Failed;
    }
    // Read a piece at a time: a frame is small, and the sections are passed over.
    std::string piece;
    std::uint64_t at = 0;
    const auto take = [&](std::uint64_t count) {
        return count <= MOST_ENTRY_BYTES && takePiece(file, at, *size, piece, count, failure);
    };
    const auto number = [&](std::size_t from, int count) {
        Reader reader{piece.data(), piece.size(), from};
        return reader.number(count);
    };
    if (!take(sizeof GROUP_MAGIC))
        return failure.empty() ? GroupReading::Torn : GroupReading::Failed;
    if (std::memcmp(piece.data(), GROUP_MAGIC, sizeof GROUP_MAGIC) != 0) {
        // A file of nothing but zeros here counts as a head that was never fully written, not as
        // someone else's file.
        const bool zeros = piece.find_first_not_of('\0') == std::string::npos;
        return zeros ? GroupReading::Torn : GroupReading::Foreign;
    }
    if (!take(1 + 2) || !take(number(TOKEN_AT, 2)) || !take(CHECKSUM_BYTES))
        return failure.empty() ? GroupReading::Torn : GroupReading::Failed;
    Reader head{piece.data(), piece.size(), HELD_AT};
    read.held = head.number(1) != 0;
    read.holder = head.text(2);
    if (!head.checked(TOKEN_AT))
        return GroupReading::Torn;
    read.sections.clear();
    while (true) {
        piece.clear();
        // Each step reads one text and the length of the next. For a 5-byte name and 4-byte
        // headers that is 10, 6 and 5 bytes, then 4 and the checksum. An end mark that closes the
        // file has only 8 bytes, so the first step already stops there.
        if (!take(FRAME_LENGTH_BYTES + 2) || !take(number(FRAME_LENGTH_BYTES, 2) + 1)
            || !take(number(piece.size() - 1, 1) + 1) || !take(number(piece.size() - 1, 1) + CHECKSUM_BYTES))
            break;
        Reader frame{piece.data(), piece.size(), FRAME_LENGTH_BYTES};
        GroupJournalRead::Section section;
        section.proof.tableName = frame.text(2);
        section.proof.headerBefore = frame.text(1);
        section.proof.headerAfter = frame.text(1);
        section.length = number(0, FRAME_LENGTH_BYTES);
        section.at = at;
        // The length lies outside the checksum, so it is tested by itself: 0 is an unsealed
        // section or the end mark. It is compared with the bytes left, as adding it to the
        // position could overflow.
        if (!frame.checked(FRAME_LENGTH_BYTES) || section.length == 0 || section.length > *size - at)
            break;
        read.sections.push_back(std::move(section));
        at += read.sections.back().length;
    }
    if (!failure.empty())
        return GroupReading::Failed;
    return GroupReading::Read;
}
