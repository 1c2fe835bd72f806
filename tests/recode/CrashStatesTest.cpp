// The order of writes tried against power cuts: one recoding's file operations are recorded,
// every state a power cut could leave at each point is built from them (writes not yet synced
// lost, or reaching the disk out of order, a page at a time; name operations not yet synced
// lost from some point on), and the program is run again on each: the table, its memo file and
// its code-page file must be as they were or recoded whole, the journal gone, and the next
// recoding must leave them recoded whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "FaultRuns.h"
#include "FileBytes.h"
#include "MemoBuilder.h"
#include "MemoryFile.h"
#include "TempFolder.h"
#include "recode/JournalReader.h"

namespace {

constexpr std::uint64_t PAGE = 4096;

// One recorded operation (see the record of engine/IoFaults.cpp).
struct Operation {
    char kind = 0;
    std::string name;
    std::string other;
    std::uint64_t offset = 0;
    std::string data;
};

std::string unhex(const std::string& text)
{
    std::string bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        bytes += static_cast<char>(std::stoi(text.substr(at, 2), nullptr, 16));
    return bytes;
}

std::vector<Operation> readRecord(const std::string& path)
{
    std::vector<Operation> operations;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Operation operation;
        fields >> operation.kind;
        if (operation.kind == 'W') {
            std::string hex;
            fields >> operation.name >> operation.offset >> hex;
            operation.data = unhex(hex);
        } else if (operation.kind != 'D') {
            fields >> operation.name >> operation.other;
        }
        operations.push_back(operation);
    }
    return operations;
}

// A file as the disk holds it and as the run sees it: the pages written since its last sync
// reach the disk each whole or not at all, in any order.
struct Inode {
    std::string durable;
    std::string live;
    std::set<std::uint64_t> dirty;  // page numbers
};

// The file's content on the disk with the dirty pages in `written` there and the others not.
std::string withPages(const Inode& inode, const std::set<std::uint64_t>& written)
{
    std::string content = written.empty() ? inode.durable : inode.live;
    content.resize(std::max(inode.durable.size(), written.empty() ? inode.durable.size() : inode.live.size()), '\0');
    for (const std::uint64_t page : inode.dirty) {
        if (written.contains(page))
            continue;
        const std::uint64_t at = page * PAGE;
        if (at >= content.size())
            continue;
        const std::string old = at < inode.durable.size() ? inode.durable.substr(at, PAGE) : "";
        const std::uint64_t length = std::min<std::uint64_t>(PAGE, content.size() - at);
        content.replace(at, length, (old + std::string(PAGE, '\0')).substr(0, length));
    }
    return content;
}

// The file system as the recorded run changed it: what is durable, and what is not yet.
class Disk {
public:
    explicit Disk(const std::map<std::string, std::string>& files)
    {
        for (const auto& [name, content] : files) {
            inodes_.push_back({content, content, {}});
            durableNames_[name] = liveNames_[name] = inodes_.size() - 1;
        }
    }

    void apply(const Operation& op)
    {
        switch (op.kind) {
        case 'C':
            inodes_.push_back({});
            liveNames_[op.name] = inodes_.size() - 1;
            pendingNames_.push_back({op, inodes_.size() - 1});
            break;
        case 'W': {
            Inode& inode = inodes_[liveNames_.at(op.name)];
            if (inode.live.size() < op.offset + op.data.size())
                inode.live.resize(op.offset + op.data.size(), '\0');
            inode.live.replace(op.offset, op.data.size(), op.data);
            for (std::uint64_t page = op.offset / PAGE; page * PAGE < op.offset + op.data.size(); ++page)
                inode.dirty.insert(page);
            break;
        }
        case 'S': {
            Inode& inode = inodes_[liveNames_.at(op.name)];
            inode.durable = inode.live;
            inode.dirty.clear();
            break;
        }
        case 'D':
            durableNames_ = liveNames_;
            pendingNames_.clear();
            break;
        default:
            pendingNames_.push_back({op, liveNames_.count(op.name) != 0 ? liveNames_.at(op.name) : 0});
            applyName(liveNames_, pendingNames_.back());
            break;
        }
    }

    // The states a power cut now can leave, each the files by name: the name changes not yet
    // durable lost from each point on, with every dirty page written or none; and with every
    // name in place, each dirty page alone lost, or alone written.
    std::vector<std::map<std::string, std::string>> crashStates() const
    {
        std::vector<std::map<std::string, std::string>> states;
        for (std::size_t named = 0; named <= pendingNames_.size(); ++named) {
            std::map<std::string, std::size_t> names = durableNames_;
            for (std::size_t i = 0; i < named; ++i)
                applyName(names, pendingNames_[i]);
            for (const bool written : {false, true})
                states.push_back(
                    contents(names, [&](const Inode& inode) { return written ? inode.live : inode.durable; }));
            if (named != pendingNames_.size())
                continue;
            for (const Inode& changed : inodes_) {
                for (const std::uint64_t page : changed.dirty) {
                    for (const bool alone : {false, true}) {
                        states.push_back(contents(names, [&](const Inode& inode) {
                            if (&inode != &changed)
                                return inode.live;
                            std::set<std::uint64_t> written;
                            for (const std::uint64_t other : inode.dirty) {
                                if ((other == page) == alone)
                                    written.insert(other);
                            }
                            return withPages(inode, written);
                        }));
                    }
                }
            }
        }
        return states;
    }

private:
    struct NameChange {
        Operation op;
        std::size_t inode;
    };

    static void applyName(std::map<std::string, std::size_t>& names, const NameChange& change)
    {
        const Operation& op = change.op;
        switch (op.kind) {
        case 'C':
            names[op.name] = change.inode;
            break;
        case 'R':
        case 'N':
            names[op.other] = change.inode;
            names.erase(op.name);
            break;
        case 'L':
            names[op.other] = change.inode;
            break;
        case 'U':
            names.erase(op.name);
            break;
        }
    }

    template <typename Content>
    std::map<std::string, std::string> contents(const std::map<std::string, std::size_t>& names, Content content) const
    {
        std::map<std::string, std::string> files;
        for (const auto& [name, id] : names)
            files[name] = content(inodes_[id]);
        return files;
    }

    std::vector<Inode> inodes_;
    std::map<std::string, std::size_t> durableNames_;
    std::map<std::string, std::size_t> liveNames_;
    std::vector<NameChange> pendingNames_;
};

// A FoxPro table of Russian names, each with a memo, and its code-page file, in one code page.
std::map<std::string, std::string> tableFiles(bool dos)
{
    const std::string name = dos ? "\x8C\xAE\xE1\xAA\xA2\xA0" : "\xCC\xEE\xF1\xEA\xE2\xE0";  // "Москва"
    const std::string note = dos ? "\x8F\xE0\xA8\xAC\xA5\xE7\xA0\xAD\xA8\xA5"
                                 : "\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5";
    // Notes long enough for a journal of more than one page.
    std::string notes = note;
    for (int i = 0; i < 11; ++i)
        notes += " " + note;
    MemoFileLayout memo;
    for (int i = 0; i < 40; ++i)
        memo.memos.push_back({notes + " " + std::to_string(i)});
    const MemoFileBytes memoBytes = memoFileBytes(memo);
    TableLayout table;
    table.version = 0xF5;
    table.languageDriver = dos ? 0x65 : 0xC9;
    table.fields = {{"NAME", 'C', 16}, {"NOTES", 'M', 10}};
    for (int i = 0; i < 40; ++i)
        table.rows.push_back(
            {{name + " " + std::to_string(i), memoField(memoBytes.blocks[static_cast<std::size_t>(i)])}});
    return {{"w.dbf", tableBytes(table)}, {"w.fpt", memoBytes.bytes}, {"w.cpg", dos ? "866\r\n" : "ANSI 1251"}};
}

// The table's three files in the folder, as one text.
std::string stateOf(const TempFolder& folder, const std::string& sub)
{
    std::string state;
    for (const char* name : {"w.dbf", "w.fpt", "w.cpg"}) {
        const std::string path = folder.path(sub + "/" + name);
        state += std::filesystem::exists(pathOf(path)) ? fileBytes(path) : "(none)";
        state += '|';
    }
    return state;
}

void writeFiles(const TempFolder& folder, const std::string& sub, const std::map<std::string, std::string>& files)
{
    std::filesystem::remove_all(pathOf(folder.path(sub)));
    std::filesystem::create_directory(pathOf(folder.path(sub)));
    for (const auto& [name, content] : files)
        folder.write(sub + "/" + name, content);
}

}  // namespace

namespace {

// Every state a power cut can leave at each of the recorded operations, from the files before.
void addCrashStates(const std::map<std::string, std::string>& before, const std::vector<Operation>& operations,
                    std::set<std::map<std::string, std::string>>& states)
{
    Disk disk(before);
    for (const Operation& op : operations) {
        for (auto& state : disk.crashStates())
            states.insert(std::move(state));
        disk.apply(op);
    }
    for (auto& state : disk.crashStates())
        states.insert(std::move(state));
}

}  // namespace

// The states of a power cut during the recoding, and of a second one during the recovery from
// the first, both directions.
TEST(CrashStates, EveryPowerCutLeavesTheOriginalOrTheWholeRecoding)
{
    TempFolder folder;
    for (const bool dos : {true, false}) {
        const std::string mode = dos ? "dos" : "windows";
        const std::map<std::string, std::string> before = tableFiles(dos);
        writeFiles(folder, "run", before);
        const std::string original = stateOf(folder, "run");
        const std::string record = folder.path("record-" + mode);
        ASSERT_EQ(runProbe(folder.path("run/w.dbf"), {"QUORVEX_RECORD=" + record}, mode, "700"), "0");
        const std::string recoded = stateOf(folder, "run");
        ASSERT_NE(recoded, original);
        const std::vector<Operation> operations = readRecord(record);
        ASSERT_GT(operations.size(), 20u);

        std::set<std::map<std::string, std::string>> states;
        addCrashStates(before, operations, states);
        std::set<std::map<std::string, std::string>> secondStates;
        std::size_t recodedStates = 0;
        // The states whose journal ends in a whole seal that the entries before it do not match,
        // as the one sync of entries and seal leaves them when a page before the seal is lost.
        std::size_t unmatchedSeals = 0;
        // The program run again on each state: the recovery (the check's rollback, recorded,
        // for the second power cut) and then the recoding.
        const auto tryState = [&](const std::map<std::string, std::string>& state, bool recordRecovery) {
            writeFiles(folder, "state", state);
            if (const auto journal = state.find("w.dbf.qvjournal"); journal != state.end()) {
                MemoryFile file(journal->second);
                JournalReader reader(file);
                unmatchedSeals += reader.readOpening() && reader.sealUnmatched();
            }
            std::string names;
            for (const auto& [name, content] : state)
                names += name + "(" + std::to_string(content.size()) + ") ";
            const std::string table = folder.path("state/w.dbf");
            const std::string recovery = folder.path("record-recovery");
            std::filesystem::remove(pathOf(recovery));
            std::vector<std::string> faults;
            if (recordRecovery)
                faults.push_back("QUORVEX_RECORD=" + recovery);
            EXPECT_EQ(runProbe(table, faults, "check"), "0") << names;
            if (recordRecovery && std::filesystem::exists(pathOf(recovery)))
                addCrashStates(state, readRecord(recovery), secondStates);
            const std::string after = stateOf(folder, "state");
            EXPECT_TRUE(after == original || after == recoded) << names;
            recodedStates += after == recoded;
            EXPECT_FALSE(std::filesystem::exists(pathOf(folder.path("state/w.dbf.qvjournal")))) << names;
            const std::string again = runProbe(table, {}, mode, "700");
            EXPECT_TRUE(again == "0" || again == "-2") << names << ": " << again;
            EXPECT_TRUE(stateOf(folder, "state") == recoded) << names;
        };
        for (const auto& state : states)
            tryState(state, true);
        for (const auto& state : states)
            secondStates.erase(state);
        for (const auto& state : secondStates)
            tryState(state, false);
        EXPECT_GT(unmatchedSeals, 0u);
        std::cout << mode << ": " << operations.size() << " file operations, " << states.size() << " power-cut states, "
                  << secondStates.size() << " more with a second power cut during the recovery; " << recodedStates
                  << " left recoded whole, the others as they were; " << unmatchedSeals
                  << " with a seal that its entries do not match\n";
    }
}

namespace {

// The table's files under another stem.
std::map<std::string, std::string> renamed(const std::map<std::string, std::string>& files, const std::string& stem)
{
    std::map<std::string, std::string> named;
    for (const auto& [name, content] : files)
        named[stem + name.substr(1)] = content;
    return named;
}

// The files of a folder of tables as one text each, by stem.
std::map<std::string, std::string> groupState(const TempFolder& folder, const std::string& sub)
{
    std::map<std::string, std::string> state;
    for (const char* stem : {"a", "b", "c"}) {
        for (const char* extension : {".dbf", ".fpt", ".cpg"}) {
            const std::string path = folder.path(sub + "/" + stem + extension);
            state[stem] += (std::filesystem::exists(pathOf(path)) ? fileBytes(path) : "(none)") + "|";
        }
    }
    return state;
}

// The journals left in the folder.
std::string journalsIn(const TempFolder& folder, const std::string& sub)
{
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path(sub)))) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".qvjournal"))
            found += name + " ";
    }
    return found;
}

}  // namespace

// The same for a mass job's group: two tables recoded under one group journal, a third already
// in the target page, never begun. After every power cut, and a second one during the recovery
// from some of them, each table is as it was or recoded whole, whichever the other is, and no
// journal is left.
TEST(CrashStates, EveryPowerCutLeavesEachTableOfAGroupAsItWasOrRecodedWhole)
{
    TempFolder folder;
    for (const bool dos : {true, false}) {
        const std::string mode = dos ? "dos" : "windows";
        std::map<std::string, std::string> before = renamed(tableFiles(dos), "a");
        before.merge(renamed(tableFiles(dos), "b"));
        before.merge(renamed(tableFiles(!dos), "c"));
        writeFiles(folder, "run", before);
        const std::map<std::string, std::string> original = groupState(folder, "run");
        const std::string record = folder.path("record-group-" + mode);
        const std::string results = runProbe(folder.path("run"), {"QUORVEX_RECORD=" + record}, "group-" + mode, "700");
        ASSERT_TRUE(results.starts_with("0,0,")) << results;
        const std::map<std::string, std::string> recoded = groupState(folder, "run");
        ASSERT_NE(recoded.at("a"), original.at("a"));
        ASSERT_EQ(recoded.at("c"), original.at("c"));
        const std::vector<Operation> operations = readRecord(record);

        std::set<std::map<std::string, std::string>> states;
        addCrashStates(before, operations, states);
        std::set<std::map<std::string, std::string>> secondStates;
        std::size_t mixedStates = 0;  // one table recoded, the other as it was
        const auto tryState = [&](const std::map<std::string, std::string>& state, bool recordRecovery) {
            writeFiles(folder, "state", state);
            std::string names;
            for (const auto& [name, content] : state)
                names += name + "(" + std::to_string(content.size()) + ") ";
            const std::string recovery = folder.path("record-recovery");
            std::filesystem::remove(pathOf(recovery));
            std::vector<std::string> faults;
            if (recordRecovery)
                faults.push_back("QUORVEX_RECORD=" + recovery);
            for (const char* table : {"a.dbf", "b.dbf", "c.dbf"})
                EXPECT_EQ(runProbe(folder.path(std::string("state/") + table), faults, "check"), "0") << names;
            if (recordRecovery && std::filesystem::exists(pathOf(recovery)))
                addCrashStates(state, readRecord(recovery), secondStates);
            const std::map<std::string, std::string> after = groupState(folder, "state");
            for (const char* stem : {"a", "b"})
                EXPECT_TRUE(after.at(stem) == original.at(stem) || after.at(stem) == recoded.at(stem))
                    << stem << ": " << names;
            EXPECT_EQ(after.at("c"), original.at("c")) << names;
            mixedStates += (after.at("a") == recoded.at("a")) != (after.at("b") == recoded.at("b"));
            EXPECT_EQ(journalsIn(folder, "state"), "") << names;
            runProbe(folder.path("state"), {}, "group-" + mode, "700");
            EXPECT_TRUE(groupState(folder, "state") == recoded) << names;
        };
        // A second power cut during the recovery from every fourth state: the recoveries of a
        // group are many, and alike.
        std::size_t tried = 0;
        for (const auto& state : states)
            tryState(state, tried++ % 4 == 0);
        for (const auto& state : states)
            secondStates.erase(state);
        for (const auto& state : secondStates)
            tryState(state, false);
        EXPECT_GT(mixedStates, 0u);
        std::cout << mode << ", a group: " << operations.size() << " file operations, " << states.size()
                  << " power-cut states, " << secondStates.size()
                  << " more with a second power cut during the recovery; " << mixedStates
                  << " left one table recoded whole and the other as it was\n";
    }
}
