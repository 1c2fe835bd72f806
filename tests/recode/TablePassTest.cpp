// The table's passes over real files: the journal's pass keeps every byte that the writing pass
// changes, whatever the record's length, the windows' size and where a NUL stands.
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TempFolder.h"
#include "recode/RecodeTransaction.h"
#include "recode/TablePass.h"
#include "text/CodePageTables.h"

namespace {

// A value of upper-half bytes to the field's last byte, a blank now and then, one or two.
std::string fullValue(int width, int seed)
{
    // The value comes out exactly `width` bytes long and never ends in a blank. Width 7 with seed
    // 0 gives 80 85 8A, two blanks, then 99 9E (hex).
    std::string value;
    for (int i = 0; i < width; ++i) {
        const bool blank = i + 1 < width && (i + seed) % 7 == 3;
        value += blank ? ' ' : static_cast<char>(0x80 + (i * 5 + seed) % 0x70);
        // Even seeds double the blank. `++i` counts the second one, so the length still comes to
        // `width`, and the `i + 2` check keeps it off the last byte.
        if (blank && seed % 2 == 0 && i + 2 < width)
            value += ' ', ++i;
    }
    return value;
}

struct LayoutCase {
    const char* what;
    std::vector<FieldLayout> fields;
    std::size_t windowBytes;
};

}  // namespace

// The check is indirect: the rollback can restore only what the journal holds, so a byte written
// but not journalled stays changed and shows in the final comparison.
TEST(TablePass, TheJournalHoldsEveryByteTheWritingPassChanges)
{
    // Twelve records of these layouts take 396, 768, 780 and 2316 bytes, more than three windows
    // each. Only 130 is a whole multiple of its record length.
    const LayoutCase cases[] = {
        {"33-byte records, text, a number, text", {{"A", 'C', 20}, {"N", 'N', 5}, {"B", 'C', 7}}, 100},
        {"64-byte records, one field", {{"A", 'C', 63}}, 200},
        {"65-byte records, a number first", {{"N", 'N', 4}, {"A", 'C', 60}}, 130},
        {"193-byte records, a date between", {{"A", 'C', 100}, {"D", 'D', 8}, {"B", 'C', 84}}, 500},
    };
    TempFolder folder;
    for (const LayoutCase& c : cases) {
        for (const ByteTable* translation : {&codepages::OEM_TO_ANSI, &codepages::ANSI_TO_OEM}) {
            TableLayout table;
            table.fields = c.fields;
            for (int r = 0; r < 12; ++r) {
                RecordValues row;
                for (const FieldLayout& field : c.fields)
                    row.values.push_back(field.type == 'C' ? fullValue(field.width, r)
                                                           : std::string(static_cast<std::size_t>(field.width), '7'));
                table.rows.push_back(row);
            }
            // Each layout ends in a text field at least 7 wide, so place 3 exists and the NUL has
            // text on both sides.
            table.rows[5].values.back()[3] = '\0';  // its window is compared with its recoding
            // Written anew for each layout and direction, so no round starts from the bytes of the
            // one before.
            const std::string path = folder.write("t.dbf", table);
            const std::string original = fileBytes(path);

            RecodeContext context;
            platform::OpenedFile file = context.storage->openForUpdate(path);
            ASSERT_TRUE(file.file) << c.what;
            TableStructure structure;
            std::string reason;
            ASSERT_EQ(readTableStructure(*file.file, structure, reason), StructureStatus::Sound) << c.what << reason;
            RecodeTransaction transaction(context, path, folder.path(), *file.file, nullptr, 0);
            JournalHead head;
            head.tableSize = original.size();
            TableRecoding recoding(*file.file, structure, c.windowBytes, false);
            Scan scan;
            MemoPart noMemo;
            ASSERT_TRUE(recoding.scan(scan, noMemo))
                << c.what << recoding.reason();  // what the journal's pass holds to
            // The journal is filled and committed before the first window is written, because
            // writing overwrites the table in place.
            ASSERT_TRUE(transaction.begin(head, std::nullopt)) << c.what;
            ASSERT_TRUE(recoding.journalWindows(*translation, transaction)) << c.what << recoding.reason();
            ASSERT_TRUE(transaction.commit()) << c.what;
            ASSERT_TRUE(recoding.writeWindows(*translation, transaction)) << c.what << recoding.reason();
            // Without this, a writing pass that changed nothing would satisfy the comparison after
            // the rollback.
            EXPECT_NE(fileBytes(path), original) << c.what;

            EXPECT_EQ(transaction.rollBack("given up by the test"), RecodeTransaction::Undo::RolledBack) << c.what;
            EXPECT_TRUE(fileBytes(path) == original) << c.what;
        }
    }
}
