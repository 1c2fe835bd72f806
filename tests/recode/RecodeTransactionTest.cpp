// The recoding transaction's steps taken in and out of order, on files in memory.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MemoryStorage.h"
#include "recode/RecodeTransaction.h"

namespace {

const std::string ORIGINAL = std::string(60, 'a');
const std::string RECODED = std::string(20, 'A') + std::string(40, 'a');

// A table in memory with a code-page file beside it, and a transaction over them.
struct InMemory {
    MemoryStorage storage{platform::absolutePath("memory")};
    std::string table = storage.path("t.dbf");
    std::string codePagePath = storage.path("t.cpg");
    RecodeContext context;
    platform::OpenedFile file;
    std::optional<RecodeTransaction> transaction;

    InMemory()
    {
        storage.put(table, ORIGINAL);
        storage.put(codePagePath, "866");
        context.storage = &storage;
        file = storage.openForUpdate(table);
        transaction.emplace(context, table, storage.folder(), *file.file, nullptr, 0);
    }

    // Every name and its bytes.
    std::string state() const
    {
        std::string all = storage.names();
        for (const std::string& name : {table, codePagePath, journalPathOf(table)}) {
            all += '|';
            all += storage.bytesOf(name).value_or("(none)");
        }
        return all;
    }
};

struct Step {
    const char* name;
    RecodeTransaction::State takes;  // the state it runs in
    std::function<bool(RecodeTransaction&)> call;
};

std::vector<Step> stepsInOrder(const InMemory& files)
{
    JournalHead head;
    head.tableSize = ORIGINAL.size();
    head.codePageName = "t.cpg";
    head.codePageText = "866";
    const CodePageFile codePage{{files.codePagePath, "866"}, "1251"};
    using State = RecodeTransaction::State;
    return {
        {"begin", State::Ready, [=](RecodeTransaction& t) { return t.begin(head, codePage); }},
        {"journal", State::Begun,
         [](RecodeTransaction& t) {
             bool appended = false;
             return t.journal(JournalTarget::Table, 0, ORIGINAL.data(), RECODED.data(), ORIGINAL.size(), appended)
                    && appended;
         }},
        {"commit", State::Begun, [](RecodeTransaction& t) { return t.commit(); }},
        {"write", State::Committed,
         [](RecodeTransaction& t) { return t.write(JournalTarget::Table, 10, RECODED.data() + 10, 50); }},
        {"writeHeader", State::Committed, [](RecodeTransaction& t) { return t.writeHeader(RECODED.data(), 10); }},
        {"finish", State::Written, [](RecodeTransaction& t) { return t.finish(); }},
    };
}

}  // namespace

// Before each step of the order, and after the last, every step that does not run in the state
// of the moment is refused: it does nothing, keeps the state and says why. Taken in order, the
// steps recode the table.
TEST(RecodeTransaction, ACallOutOfOrderDoesNothingAndSaysWhy)
{
    InMemory files;
    RecodeTransaction& transaction = *files.transaction;
    const std::vector<Step> steps = stepsInOrder(files);
    for (std::size_t next = 0; next <= steps.size(); ++next) {
        for (const Step& step : steps) {
            if (next < steps.size() && step.takes == transaction.state())
                continue;
            const RecodeTransaction::State before = transaction.state();
            const std::string state = files.state();
            const std::string what = std::string(step.name) + " before "
                                     + (next < steps.size() ? steps[next].name : "nothing");
            EXPECT_FALSE(step.call(transaction)) << what;
            EXPECT_NE(transaction.reason().find("не по порядку"), std::string::npos)
                << what << ": " << transaction.reason();
            EXPECT_EQ(transaction.state(), before) << what;
            EXPECT_EQ(files.state(), state) << what;
        }
        if (next < steps.size()) {
            ASSERT_TRUE(steps[next].call(transaction)) << steps[next].name << ": " << transaction.reason();
        }
    }
    EXPECT_EQ(transaction.rollBack("too late"), RecodeTransaction::Undo::Refused);
    EXPECT_EQ(files.storage.bytesOf(files.table), RECODED);
    EXPECT_EQ(files.storage.bytesOf(files.codePagePath), "1251");
    EXPECT_FALSE(files.storage.bytesOf(journalPathOf(files.table)));
    EXPECT_EQ(files.storage.names(), "t.cpg t.dbf ");
}

// Given up in each state before its end, the transaction leaves the table and its code-page file
// as they were and no journal: before its first write to the table by removing the journal, after
// by rolling the table back.
TEST(RecodeTransaction, GivenUpInEachStateItLeavesTheFilesAsTheyWere)
{
    for (std::size_t taken = 0; taken <= 5; ++taken) {
        InMemory files;
        RecodeTransaction& transaction = *files.transaction;
        const std::vector<Step> steps = stepsInOrder(files);
        for (std::size_t step = 0; step < taken; ++step)
            ASSERT_TRUE(steps[step].call(transaction)) << steps[step].name;
        const std::string what = "after " + std::to_string(taken) + " steps";
        EXPECT_EQ(transaction.rollBack("given up"),
                  taken <= 3 ? RecodeTransaction::Undo::NothingWritten : RecodeTransaction::Undo::RolledBack)
            << what << ": " << transaction.reason();
        EXPECT_EQ(transaction.reason(), "given up") << what;
        EXPECT_EQ(transaction.state(), RecodeTransaction::State::GivenUp) << what;
        EXPECT_EQ(files.storage.bytesOf(files.table), ORIGINAL) << what;
        EXPECT_EQ(files.storage.bytesOf(files.codePagePath), "866") << what;
        EXPECT_FALSE(files.storage.bytesOf(journalPathOf(files.table))) << what;
        EXPECT_EQ(transaction.rollBack("again"), RecodeTransaction::Undo::Refused) << what;
    }
}

// A step that failed leaves the rollback alone to be taken: a table that another program grew
// is not written, and is left as that program left it, the journal gone with nothing to undo.
TEST(RecodeTransaction, AfterAFailedStepOnlyTheRollbackIsTaken)
{
    InMemory files;
    RecodeTransaction& transaction = *files.transaction;
    const std::vector<Step> steps = stepsInOrder(files);
    for (std::size_t step = 0; step < 3; ++step)
        ASSERT_TRUE(steps[step].call(transaction)) << steps[step].name;
    ASSERT_TRUE(files.storage.openForUpdate(files.table).file->writeAt(ORIGINAL.size(), "grown", 5));
    EXPECT_FALSE(steps[3].call(transaction));
    EXPECT_EQ(transaction.reason(), "размер таблицы изменился во время перекодировки");
    EXPECT_FALSE(steps[4].call(transaction));
    EXPECT_NE(transaction.reason().find("не по порядку"), std::string::npos) << transaction.reason();
    EXPECT_EQ(transaction.state(), RecodeTransaction::State::Committed);
    EXPECT_EQ(transaction.rollBack("размер таблицы изменился"), RecodeTransaction::Undo::NothingWritten)
        << transaction.reason();
    EXPECT_EQ(files.storage.bytesOf(files.table), ORIGINAL + "grown");
    EXPECT_FALSE(files.storage.bytesOf(journalPathOf(files.table)));
}
