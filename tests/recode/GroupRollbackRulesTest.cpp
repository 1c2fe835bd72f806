// The rules by which a run acts on a group journal it finds, on journals written here by the
// group journal's own writer: which tables it may put back, and which it reports as left.
#include <gtest/gtest.h>

#include "FaultyStorage.h"
#include "MemoryStorage.h"
#include "WrittenJournal.h"
#include "dbf/TableFile.h"
#include "recode/GroupJournal.h"
#include "recode/GroupRollback.h"
#include "recode/RecodeJournal.h"

namespace {

// A group journal left by a run that ended, one sealed section naming the table by `name`: its
// original bytes written_journal::ORIGINAL, as the recoding leaves it RECODED.
void writeGroupJournal(MemoryStorage& storage, const std::string& name)
{
    const std::string folder = storage.folder() + "/";
    GroupJournal group(storage);
    std::string reason;
    ASSERT_TRUE(group.create(folder, tokenOfARunThatEnded(), true, reason)) << reason;
    JournalWriter journal;
    journal.storage = &storage;
    journal.holder = tokenOfARunThatEnded();
    JournalHead head;
    head.tableSize = written_journal::ORIGINAL.size();
    const SectionProof proof{name, written_journal::ORIGINAL.substr(0, TABLE_HEADER_BYTES),
                             written_journal::RECODED.substr(0, TABLE_HEADER_BYTES)};
    ASSERT_TRUE(group.beginSection(journal, proof, head, reason)) << reason;
    ASSERT_TRUE(journalChanges(journal, JournalTarget::Table, 0, written_journal::ORIGINAL.data(),
                               written_journal::RECODED.data(), written_journal::ORIGINAL.size(), reason))
        << reason;
    ASSERT_TRUE(commitJournal(journal, reason)) << reason;
    ASSERT_TRUE(group.sealSection(journal, reason)) << reason;
    ASSERT_TRUE(group.makeDurable(reason)) << reason;
    journal.file.reset();
    group.letGo();
}

}  // namespace

// The section's table put back under its own name; a name with a path in it, or none, is no name
// the writer gives: nothing it leads to is written, and the journal stays.
TEST(GroupRollbackRules, OnlyATableOfTheJournalsOwnFolderIsPutBack)
{
    const struct {
        const char* name;   // in the section
        const char* table;  // the table's name under the folder
        bool putBack;
    } cases[] = {
        {"t.dbf", "t.dbf", true},
        {"sub/t.dbf", "sub/t.dbf", false},
        {"../memory/t.dbf", "t.dbf", false},
        {"", "t.dbf", false},
    };
    for (const auto& c : cases) {
        MemoryStorage storage(written_journal::folder());
        const std::string table = storage.path(c.table);
        storage.put(table, written_journal::RECODED);
        writeGroupJournal(storage, c.name);
        const std::string journal = groupJournalPath(storage.folder() + "/", 1);
        const FolderJournals left = rollBackGroupJournals(storage, storage.folder() + "/", storage.folder());
        EXPECT_EQ(storage.bytesOf(table), c.putBack ? written_journal::ORIGINAL : written_journal::RECODED) << c.name;
        EXPECT_EQ(storage.bytesOf(journal).has_value(), !c.putBack) << c.name;
        EXPECT_EQ(left.tables.empty(), c.putBack) << c.name;
    }
}

// A table whose rollback failed is found under any spelling of its name, as a folder that ignores
// letter case gives it; one of another name is not.
TEST(GroupRollbackRules, WhatWasLeftIsFoundInAnyLetterCase)
{
    FolderJournals left;
    left.tables["улицы.dbf"] = FolderJournals::Left{true, "damaged"};
    for (const char* name : {"улицы.dbf", "УЛИЦЫ.DBF", "Улицы.Dbf"}) {
        const FolderJournals::Left* found = left.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_TRUE(found->damaged) << name;
    }
    EXPECT_EQ(left.find("улица.dbf"), nullptr);
}
