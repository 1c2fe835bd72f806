// Tables of one folder recoded together under one group journal, cut off at every one of their
// writes and syncs, in this process (as StoppedRecodingTest does for one table): each table is as
// it was or recoded whole, whichever the others are, no journal is left once the next run has
// looked, and no table's bytes go into another or into a table put in its place since.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "FaultyStorage.h"
#include "FileBytes.h"
#include "StreetTables.h"
#include "TempFolder.h"
#include "recode/GroupJournal.h"
#include "recode/QuorvexSub.h"

namespace {

// Three tables: "a" and "b" in the source page, "c" already in the target page (never begun).
struct Group {
    TempFolder folder;
    bool dos;
    StreetTableFiles source = streetTableFiles(dos);
    StreetTableFiles target = streetTableFiles(!dos);

    explicit Group(bool toWindows) : dos(toWindows) {}

    void write(const std::string& stem, const StreetTableFiles& files) const
    {
        folder.write(stem + ".dbf", files.table);
        folder.write(stem + ".fpt", files.memo);
        folder.write(stem + ".cpg", files.codePage);
    }
    void writeAll() const
    {
        write("a", source);
        write("b", source);
        write("c", target);
    }
    std::string state(const std::string& stem) const
    {
        const auto bytes = [&](const std::string& name) {
            const std::string path = folder.path(name);
            return std::filesystem::exists(pathOf(path)) ? fileBytes(path) : "(none)";
        };
        return bytes(stem + ".dbf") + "|" + bytes(stem + ".fpt") + "|" + bytes(stem + ".cpg");
    }
    std::vector<std::string> tables() const
    {
        return {folder.path("a.dbf"), folder.path("b.dbf"), folder.path("c.dbf")};
    }
    // The names in the folder that are journals.
    std::set<std::string> journals() const
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path()))) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".qvjournal"))
                found.insert(name);
        }
        return found;
    }
    std::vector<RecodeOutcome> recode(recode::Storage* storage = nullptr, const std::string& holder = "") const
    {
        RecodeJob job;
        job.folder = std::filesystem::canonical(pathOf(folder.path())).string();
        RecodeContext context;
        context.options.windowBytes = 300;  // several windows of records and of memos
        context.job = &job;
        if (storage != nullptr)
            context.storage = storage;
        context.holder = holder;
        return recodeTables(tables(), dos, context);
    }
};


}  // namespace

TEST(GroupRecoding, EveryCutOffLeavesEachTableAsItWasOrRecodedWhole)
{
    for (const bool dos : {true, false}) {
        Group group(dos);
        group.writeAll();
        const std::string original = group.state("a");
        const std::string untouched = group.state("c");
        const auto clean = std::make_shared<FaultPlan>();
        FaultyStorage cleanStorage(clean);
        const std::vector<RecodeOutcome> first = group.recode(&cleanStorage);
        ASSERT_EQ(first[0].result, Recoded) << first[0].details.problem;
        ASSERT_EQ(first[1].result, Recoded) << first[1].details.problem;
        ASSERT_EQ(first[2].result, AlreadyInTarget) << first[2].details.problem;
        const std::string recoded = group.state("a");
        ASSERT_NE(recoded, original);
        ASSERT_EQ(group.state("b"), recoded);
        EXPECT_TRUE(group.journals().empty());
        // The group's syncs of files: the journal once, each table and memo file, each new
        // code-page file, the done marks once.
        EXPECT_EQ(clean->syncs, 1 + 2 * 2 + 2 + 1);

        // Cut off between the done marks: one table done and the other rolled back, the third
        // never begun, all in one journal.
        bool oneDoneOneBack = false;
        for (const CutOff& fault : CUT_OFFS) {
            const int calls = fault.call == FileCall::Write ? clean->writes : clean->syncs;
            for (int n = 0; n <= calls; ++n) {
                const std::string at = (dos ? "to Windows, " : "to DOS, ") + (fault.what + std::to_string(n));
                group.writeAll();
                const auto plan = std::make_shared<FaultPlan>(FaultPlan{fault.call, n, fault.stop, fault.tornBytes});
                FaultyStorage storage(plan);
                const std::vector<RecodeOutcome> cut = group.recode(&storage, tokenOfARunThatEnded());
                if (!plan->hit) {
                    EXPECT_EQ(n, calls) << at;
                    EXPECT_EQ(group.state("a"), recoded) << at;
                    break;
                }
                if (!fault.stop) {
                    // Given up at once: each table rolled back on the spot, or recoded whole
                    // where the fault came after its done mark was durable.
                    for (const char* stem : {"a", "b"}) {
                        const std::string now = group.state(stem);
                        EXPECT_TRUE(now == original || now == recoded) << at << " " << stem;
                    }
                    for (std::size_t i = 0; i < 2; ++i) {
                        const bool whole = group.state(i == 0 ? "a" : "b") == recoded;
                        EXPECT_EQ(cut[i].result == Recoded, whole) << at << ": " << cut[i].details.problem;
                    }
                    EXPECT_TRUE(group.journals().empty()) << at;
                    EXPECT_EQ(group.state("c"), untouched) << at;
                    continue;
                }
                // The next look at each table puts back what the group journal holds.
                for (const std::string& table : group.tables()) {
                    const RecodeOutcome check = checkTable(table, {});
                    EXPECT_EQ(check.result, Recoded) << at << ": " << table << ": " << check.details.problem;
                }
                EXPECT_TRUE(group.journals().empty()) << at;
                const std::string a = group.state("a");
                const std::string b = group.state("b");
                EXPECT_TRUE(a == original || a == recoded) << at;
                EXPECT_TRUE(b == original || b == recoded) << at;
                EXPECT_EQ(group.state("c"), untouched) << at;
                oneDoneOneBack = oneDoneOneBack || a != b;
                // The next recoding recodes what is left, once, and leaves nothing beside them.
                const std::vector<RecodeOutcome> again = group.recode();
                EXPECT_EQ(group.state("a"), recoded) << at;
                EXPECT_EQ(group.state("b"), recoded) << at;
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pathOf(group.folder.path())),
                                        std::filesystem::directory_iterator()),
                          9)
                    << at;
                EXPECT_NE(again[2].result, Recoded) << at;
            }
        }
        EXPECT_TRUE(oneDoneOneBack);
    }
}

// Cut off while the tables were being written, then a table renamed and another copied over
// before the next run: neither gets a byte of the journal; the copied-over one is reported
// damaged, and the journal stays with their original bytes.
TEST(GroupRecoding, ATableRenamedOrCopiedOverSinceIsNeverWrittenInto)
{
    Group group(true);
    group.writeAll();
    const std::string original = group.state("a");
    const auto clean = std::make_shared<FaultPlan>();
    FaultyStorage cleanStorage(clean);
    group.recode(&cleanStorage);
    const std::string recoded = group.state("a");
    // The first write that leaves "b" neither as it was nor recoded: both tables in hand.
    for (int n = 0; n < clean->writes; ++n) {
        group.writeAll();
        const auto plan = std::make_shared<FaultPlan>(FaultPlan{FileCall::Write, n, true, 0});
        FaultyStorage storage(plan);
        group.recode(&storage, tokenOfARunThatEnded());
        const std::string b = group.state("b");
        if (b == original || b == recoded)
            continue;
        // The group's journal, and the names beside the tables that it held them by.
        ASSERT_EQ(group.journals(),
                  (std::set<std::string>{"a.dbf.qvjournal", "b.dbf.qvjournal", "quorvex-group-01.qvjournal"}))
            << n;
        // "a" renamed, "b" replaced by a copy of "c".
        std::filesystem::rename(pathOf(group.folder.path("a.dbf")), pathOf(group.folder.path("moved.dbf")));
        const std::string renamed = fileBytes(group.folder.path("moved.dbf"));
        group.folder.write("b.dbf", group.target.table);
        const RecodeOutcome check = checkTable(group.folder.path("b.dbf"), {});
        EXPECT_EQ(check.result, Damaged);
        EXPECT_NE(check.details.problem.find("заменена после сбоя"), std::string::npos) << check.details.problem;
        EXPECT_EQ(fileBytes(group.folder.path("b.dbf")), group.target.table);
        EXPECT_EQ(fileBytes(group.folder.path("moved.dbf")), renamed);
        EXPECT_TRUE(group.journals().contains("quorvex-group-01.qvjournal"));
        // Put back by hand, the table is found again under its name and rolled back.
        std::filesystem::rename(pathOf(group.folder.path("moved.dbf")), pathOf(group.folder.path("a.dbf")));
        group.folder.write("b.dbf", group.source.table);
        for (const char* stem : {"a", "b"}) {
            const RecodeOutcome check = checkTable(group.folder.path(std::string(stem) + ".dbf"), {});
            EXPECT_EQ(check.result, Recoded) << check.details.problem;
            EXPECT_EQ(group.state(stem), original) << stem;
        }
        EXPECT_TRUE(group.journals().empty());
        return;
    }
    FAIL() << "no write left the second table in part";
}
