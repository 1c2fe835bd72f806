// The journal of a group of tables of one folder that a mass job recodes together: one file,
// made durable once for them all, in place of one journal each.
//
// It lies in the tables' folder under a fixed name, "quorvex-group-NN.qvjournal" (NN the first
// of GROUP_SLOTS numbers free), by which a later run finds it without reading the folder. Its
// layout, all numbers little-endian:
//   head:    "QVXGRUP1", u8 held, u16 + the holder's process token, u64 checksum of all from the
//            token on (as a table's journal begins: JournalFormat.h)
//   section: u64 length of its journal (0 until it is sealed), u16 + the table's name in the
//            folder, u8 + its header as it was, u8 + its header as the recoding leaves it, u64
//            checksum of all from the name on; then the table's journal, exactly
//            as one beside the table would be, its offsets counted from its own start
// Sections follow each other; the first frame that does not read whole, or that is not sealed,
// ends them (the writer puts a frame of no length after each section it seals): a section is
// sealed only once every one before it is, and the group makes them
// all durable with one sync before the first table is written. What proves a section's table
// the one journalled: its name, its size (in the section's head) and its header, as it was, as
// the recoding leaves it, or that write cut off after its first bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recode/RecodeJournal.h"
#include "recode/Storage.h"
#include "platform/System.h"

inline constexpr char GROUP_MAGIC[8] = {'Q', 'V', 'X', 'G', 'R', 'U', 'P', '1'};
constexpr int GROUP_SLOTS = 64;

// The group journal of the slot (1 to GROUP_SLOTS) in the folder (as platform::folderOf gives it).
std::string groupJournalPath(const std::string& folder, int slot);

// What proves a table the one a section journals.
struct SectionProof {
    std::string tableName;
    std::string headerBefore;  // its header as it was
    std::string headerAfter;   // as the recoding leaves it
};

// A section of a group journal read as a file of its own, as long as what was written to it.
class JournalSection : public platform::File {
public:
    JournalSection(platform::File& group, std::uint64_t base, std::uint64_t length = 0)
        : group_(group), base_(base), length_(length)
    {
    }
    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override;
    bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) override;
    std::optional<std::uint64_t> size() override { return length_; }
    bool sync() override { return group_.sync(); }
    void startWriting(std::uint64_t offset, std::uint64_t length) override
    {
        group_.startWriting(base_ + offset, length);
    }
    bool close() override { return true; }  // the group's file is closed by the group
    std::string lastError() const override { return group_.lastError(); }
    std::optional<platform::FileIdentity> identity() override { return group_.identity(); }
    std::optional<std::string> openedPath() override { return group_.openedPath(); }

private:
    platform::File& group_;
    std::uint64_t base_;
    std::uint64_t length_;
};

// The group journal a job writes.
class GroupJournal {
public:
    explicit GroupJournal(recode::Storage& storage) : storage_(storage) {}
    GroupJournal(const GroupJournal&) = delete;
    GroupJournal& operator=(const GroupJournal&) = delete;

    // Created in the folder, its head naming the holder, under the first free slot's name (again
    // once the one before is removed or let go); `staleRemoved`: what cut-off runs left in the
    // folder was removed before.
    bool create(const std::string& folder, const std::string& holder, bool staleRemoved, std::string& reason);
    bool created() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // A new section at the end for the table; `journal` then writes it, its syncs left to the
    // group.
    bool beginSection(JournalWriter& journal, const SectionProof& proof, const JournalHead& head, std::string& reason);
    // The section sealed by commitJournal: its length into its frame.
    bool sealSection(const JournalWriter& journal, std::string& reason);
    // A section given up before its seal: the next is written over it.
    void dropSection(JournalWriter& journal);
    // Everything written made durable, and the journal's name with its folder the first time.
    bool makeDurable(std::string& reason);
    // Its name removed while it is still held, then let go.
    bool remove(std::string& reason);
    // Let go with its name, for a later run to roll back what it holds.
    void letGo();
    // A section could not be undone: the journal is let go at the end, not removed.
    void keep() { kept_ = true; }
    // A section sealed and made durable stands for a table never written: the journal's removal is
    // made durable, lest a power cut bring it back after another run recoded that table.
    void removeDurably() { durableRemoval_ = true; }
    bool kept() const { return kept_; }

private:
    recode::Storage& storage_;
    std::string path_;
    std::unique_ptr<platform::File> file_;
    std::uint64_t end_ = 0;          // where the next section begins
    std::uint64_t sectionAt_ = 0;    // the frame of the section being written
    std::uint64_t sectionBase_ = 0;  // where its journal begins
    bool nameDurable_ = false;
    bool kept_ = false;
    bool durableRemoval_ = false;
};

// A group journal found, as it stands.
struct GroupJournalRead {
    bool held = false;
    std::string holder;
    struct Section {
        SectionProof proof;
        std::uint64_t at = 0;  // where its journal begins
        std::uint64_t length = 0;
    };
    std::vector<Section> sections;  // the sealed ones, in order
};

enum class GroupReading {
    Read,
    Torn,     // its head is not whole: it never reached the disk, and nothing was written under it
    Foreign,  // no group journal
    Failed,   // a read failed: `failure` says why
};

// Reads the journal's head and sealed sections.
GroupReading readGroupJournal(platform::File& file, GroupJournalRead& read, std::string& failure);
