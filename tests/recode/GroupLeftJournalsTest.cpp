// Group journals that a run left in a folder and what the next run makes of them: a section
// whose recoding was done needs nothing of its table, whatever became of it since; a section that
// names anything but a table of the folder is never acted on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "FaultyStorage.h"
#include "FileBytes.h"
#include "StreetTables.h"
#include "TempFolder.h"
#include "recode/GroupJournal.h"
#include "recode/GroupRollback.h"
#include "recode/JournalFormat.h"
#include "recode/QuorvexSub.h"

namespace {

const std::string GROUP_JOURNAL = "quorvex-group-01.qvjournal";

// Two tables of one folder in the source page, recoded together.
struct LeftGroup {
    TempFolder folder;
    StreetTableFiles source = streetTableFiles(true);

    LeftGroup()
    {
        for (const char* stem : {"a", "b"}) {
            folder.write(std::string(stem) + ".dbf", source.table);
            folder.write(std::string(stem) + ".fpt", source.memo);
        }
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(pathOf(folder.path(name))); }
    std::vector<RecodeOutcome> recode(recode::Storage* storage, const std::string& holder) const
    {
        RecodeJob job;
        job.folder = std::filesystem::canonical(pathOf(folder.path())).string();
        RecodeContext context;
        context.options.windowBytes = 300;
        context.job = &job;
        if (storage != nullptr)
            context.storage = storage;
        context.holder = holder;
        return recodeTables({folder.path("a.dbf"), folder.path("b.dbf")}, true, context);
    }
    // Recoded whole, the run then cut off once its done marks were durable: the group journal is
    // left, every section in it marked done.
    void recodeAndStopAfterTheDoneMarks() const
    {
        const auto clean = std::make_shared<FaultPlan>();
        FaultyStorage cleanStorage(clean);
        recode(&cleanStorage, "");
        for (const char* stem : {"a", "b"}) {
            folder.write(std::string(stem) + ".dbf", source.table);
            folder.write(std::string(stem) + ".fpt", source.memo);
        }
        const auto plan = std::make_shared<FaultPlan>();
        FaultPlan* stopping = plan.get();
        const int syncs = clean->syncs;
        plan->beforeCall = [stopping, syncs](platform::File*) {
            if (stopping->syncs >= syncs)
                stopping->stopped = true;
        };
        FaultyStorage storage(plan);
        recode(&storage, tokenOfARunThatEnded());
    }
};

}  // namespace

// What became of table "a" after its section was marked done and before the next run: in each
// case "b" is checked, the journal goes, and "a" is not written.
TEST(GroupLeftJournals, ASectionMarkedDoneNeedsNothingOfItsTable)
{
    const struct {
        const char* what;
        void (*change)(const LeftGroup& group);
    } cases[] = {
        {"removed", [](const LeftGroup& group) { std::filesystem::remove(pathOf(group.folder.path("a.dbf"))); }},
        {"renamed",
         [](const LeftGroup& group) {
             std::filesystem::rename(pathOf(group.folder.path("a.dbf")), pathOf(group.folder.path("moved.dbf")));
         }},
        // Another program added a record: its header and size are no longer the recoding's.
        {"grown",
         [](const LeftGroup& group) {
             std::string bytes = fileBytes(group.folder.path("a.dbf"));
             bytes[4] = static_cast<char>(bytes[4] + 1);
             const std::size_t record = static_cast<unsigned char>(bytes[10])
                                        | std::size_t{static_cast<unsigned char>(bytes[11])} << 8;
             bytes.insert(bytes.size() - 1, std::string(record, ' '));
             group.folder.write("a.dbf", bytes);
         }},
    };
    for (const auto& c : cases) {
        LeftGroup group;
        group.recodeAndStopAfterTheDoneMarks();
        ASSERT_TRUE(group.exists(GROUP_JOURNAL)) << c.what;
        const std::string recoded = fileBytes(group.folder.path("b.dbf"));
        ASSERT_NE(recoded, group.source.table) << c.what;
        c.change(group);
        const std::string aPath = group.exists("a.dbf") ? "a.dbf" : "moved.dbf";
        const std::string a = group.exists(aPath) ? fileBytes(group.folder.path(aPath)) : "(none)";
        const RecodeOutcome check = checkTable(group.folder.path("b.dbf"), {});
        EXPECT_EQ(check.result, Recoded) << c.what << ": " << check.details.problem;
        EXPECT_EQ(fileBytes(group.folder.path("b.dbf")), recoded) << c.what;
        EXPECT_EQ(group.exists(aPath) ? fileBytes(group.folder.path(aPath)) : "(none)", a) << c.what;
        EXPECT_FALSE(group.exists(GROUP_JOURNAL)) << c.what;
        if (group.exists("a.dbf")) {
            const RecodeOutcome checkA = checkTable(group.folder.path("a.dbf"), {});
            EXPECT_EQ(checkA.result, Recoded) << c.what << ": " << checkA.details.problem;
            EXPECT_EQ(fileBytes(group.folder.path("a.dbf")), a) << c.what;
        }
    }
}

namespace {

// The tables that the folder's group journal holds in sealed sections.
std::set<std::string> sealedIn(const LeftGroup& group)
{
    std::set<std::string> names;
    const platform::OpenedFile opened = recode::systemStorage().openForReading(group.folder.path(GROUP_JOURNAL));
    GroupJournalRead read;
    std::string failure;
    if (opened.file && readGroupJournal(*opened.file, read, failure) == GroupReading::Read) {
        for (const GroupJournalRead::Section& section : read.sections)
            names.insert(section.proof.tableName);
    }
    return names;
}

}  // namespace

// Cut off at each write and sync, then only "b" looked at: "a" is put back all the same, and the
// names that the group held its tables by go with the group journal. (A table journalled but not
// sealed, as alone, keeps its name until it is looked at itself.)
TEST(GroupLeftJournals, NoJournalIsLeftBesideATableOfTheFolderOnceTheGroupIsSettled)
{
    LeftGroup group;
    const auto clean = std::make_shared<FaultPlan>();
    FaultyStorage cleanStorage(clean);
    group.recode(&cleanStorage, "");
    const std::string recoded = fileBytes(group.folder.path("a.dbf"));
    for (const FileCall call : {FileCall::Write, FileCall::Sync}) {
        const int calls = call == FileCall::Write ? clean->writes : clean->syncs;
        for (int n = 0; n < calls; ++n) {
            for (const char* stem : {"a", "b"}) {
                group.folder.write(std::string(stem) + ".dbf", group.source.table);
                group.folder.write(std::string(stem) + ".fpt", group.source.memo);
            }
            const auto plan = std::make_shared<FaultPlan>(FaultPlan{call, n, true, 0});
            FaultyStorage storage(plan);
            group.recode(&storage, tokenOfARunThatEnded());
            const std::set<std::string> sealed = sealedIn(group);
            const RecodeOutcome check = checkTable(group.folder.path("b.dbf"), {});
            EXPECT_EQ(check.result, Recoded) << n << ": " << check.details.problem;
            const std::string a = fileBytes(group.folder.path("a.dbf"));
            EXPECT_TRUE(a == group.source.table || a == recoded) << n;
            EXPECT_FALSE(group.exists(GROUP_JOURNAL)) << n;
            EXPECT_FALSE(group.exists("b.dbf.qvjournal")) << n;
            EXPECT_TRUE(!sealed.contains("a.dbf") || !group.exists("a.dbf.qvjournal")) << n;
        }
    }
}
