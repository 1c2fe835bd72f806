// Tables recoded with their memo files, and tables whose character fields are wider than 255.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "FileBytes.h"
#include "job/JobSettings.h"
#include "MemoBuilder.h"
#include "recode/QuorvexSub.h"
#include "TempFolder.h"

namespace {

constexpr bool DOS_TO_WINDOWS = true;

const std::string STREET_866 =
    "\x93\xAB\xA8\xE6\xA0 \x8B\xA5\xAD\xA8\xAD\xA0, \xA4\xAE\xAC 5";  // "Улица Ленина, дом 5"
const std::string STREET_1251 = "\xD3\xEB\xE8\xF6\xE0 \xCB\xE5\xED\xE8\xED\xE0, \xE4\xEE\xEC 5";
const std::string NOTE_866 =
    "\x8F\xE0\xA8\xAC\xA5\xE7\xA0\xAD\xA8\xA5: \xAE\xE1\xAC\xAE\xE2\xE0 \xA2\xA5\xE1\xAD\xAE\xA9";
const std::string NOTE_1251 =
    "\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5: \xEE\xF1\xEC\xEE\xF2\xF0 \xE2\xE5\xF1\xED\xEE\xE9";
// Bytes of a picture: upper-half bytes that must never be recoded.
const std::string PICTURE = "\x89PNG\r\n\x1A\n\x80\x81\x82\xA0\xE0";

struct FormatCase {
    const char* what;
    MemoFormat format;
    unsigned char version;
    const char* extension;
};

const FormatCase FORMATS[] = {
    {"dBASE III", MemoFormat::DBase3, 0x83, ".dbt"},
    {"dBASE IV", MemoFormat::DBase4, 0x8B, ".dbt"},
    {"FoxPro", MemoFormat::FoxPro, 0xF5, ".fpt"},
};

// A memo file of two text memos and, for FoxPro, a picture block between them.
MemoFileLayout memoLayout(const FormatCase& format, const std::string& street, const std::string& note)
{
    MemoFileLayout memo;
    memo.format = format.format;
    memo.blockSize = format.format == MemoFormat::DBase3 ? 512 : 64;
    memo.memos = {{street}, {note, 1, 1}};
    if (format.format == MemoFormat::FoxPro)
        memo.memos.insert(memo.memos.begin() + 1, MemoEntry{PICTURE, 0});
    return memo;
}

// A table whose records point at the memos: two records share the first, a deleted one has the last.
TableLayout tableOf(const FormatCase& format, const MemoFileBytes& memo, const std::string& name)
{
    TableLayout table;
    table.version = format.version;
    table.fields = {{"NAME", 'C', 12}, {"NOTES", 'M', 10}};
    if (format.format == MemoFormat::FoxPro)
        table.fields.push_back({"PHOTO", 'G', 10});
    const std::string last = memoField(memo.blocks.back());
    const std::string picture = format.format == MemoFormat::FoxPro ? memoField(memo.blocks[1]) : "";
    auto row = [&](const std::string& notes, bool deleted) {
        RecordValues values{{name, notes}, deleted};
        if (format.format == MemoFormat::FoxPro)
            values.values.push_back(picture);
        return values;
    };
    table.rows = {row(memoField(memo.blocks[0]), false), row(memoField(memo.blocks[0]), false), row("", false),
                  row(last, true)};
    return table;
}

class MemoRecoding : public ::testing::Test {
protected:
    TempFolder folder;
    RecodeOutcome last;  // of expectUntouched

    void expectUntouched(const std::string& table, const std::string& memo, const std::string& what)
    {
        const std::string tableBefore = fileBytes(table);
        const std::string memoBefore = fileBytes(memo);
        last = recodeTable(table, DOS_TO_WINDOWS, {});
        EXPECT_EQ(last.result, OpenFailed) << what;
        EXPECT_TRUE(fileBytes(table) == tableBefore) << what;
        EXPECT_TRUE(fileBytes(memo) == memoBefore) << what;
        EXPECT_TRUE(modificationTime(table) == WRITTEN_AT) << what;
        EXPECT_TRUE(modificationTime(memo) == WRITTEN_AT) << what;
    }
};

}  // namespace

// Only the text of text memos changes, each memo once; the whole files are compared.
TEST_F(MemoRecoding, TextMemosAreRecodedWithTheirTable)
{
    for (const FormatCase& format : FORMATS) {
        const MemoFileBytes before = memoFileBytes(memoLayout(format, STREET_866, NOTE_866));
        const MemoFileBytes after = memoFileBytes(memoLayout(format, STREET_1251, NOTE_1251));
        const TableLayout table = tableOf(format, before, "\x88\xA2\xA0\xAD\xAE\xA2");
        const std::string tablePath = folder.write("roads.dbf", table);
        const std::string memoPath = folder.write(std::string("roads") + format.extension, before.bytes);

        const RecodeOutcome outcome = recodeTable(tablePath, DOS_TO_WINDOWS, {});
        EXPECT_EQ(outcome.result, Recoded) << format.what;
        TableLayout expected = tableOf(format, before, "\xC8\xE2\xE0\xED\xEE\xE2");
        EXPECT_EQ(fileBytes(tablePath), tableBytes(recoded(expected, expected.rows))) << format.what;
        EXPECT_TRUE(fileBytes(memoPath) == after.bytes) << format.what;
        EXPECT_EQ(outcome.details.memoPath, memoPath) << format.what;
        EXPECT_FALSE(outcome.details.memoMissing) << format.what;
    }
}

// A window of memos that the recoding leaves as they are is not written again; those around it are.
TEST_F(MemoRecoding, UnchangedMemoWindowsBetweenChangedOnes)
{
    const std::string plain = "Lenina 5";
    for (const FormatCase& format : FORMATS) {
        const MemoFileBytes before = memoFileBytes(memoLayout(format, plain, NOTE_866));
        const MemoFileBytes after = memoFileBytes(memoLayout(format, plain, NOTE_1251));
        const std::string tablePath = folder.write("roads.dbf", tableOf(format, before, "\x88\xA2\xA0\xAD\xAE\xA2"));
        const std::string memoPath = folder.write(std::string("roads") + format.extension, before.bytes);
        RecodeContext small;
        small.options.windowBytes = 8;  // every memo in windows of its own
        EXPECT_EQ(recodeTable(tablePath, DOS_TO_WINDOWS, small).result, Recoded) << format.what;
        EXPECT_TRUE(fileBytes(memoPath) == after.bytes) << format.what;
    }
}

TEST_F(MemoRecoding, TheMemoFileIsFoundInAnyLetterCase)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes before = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    const std::string tablePath = folder.write("Roads.DBF", tableOf(fox, before, "x"));
    const std::string memoPath = folder.write("Roads.FpT", before.bytes);
    EXPECT_EQ(QUORVEXSUB(tablePath, DOS_TO_WINDOWS), Recoded);
    EXPECT_TRUE(fileBytes(memoPath) == memoFileBytes(memoLayout(fox, STREET_1251, NOTE_1251)).bytes);
}

// Any pointer or memo that disagrees with the memo file, or a memo file that cannot be written,
// leaves the table and the memo file as they were.
TEST_F(MemoRecoding, AnUnsoundOrReadOnlyMemoFileLeavesBothAlone)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes memo = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    const TableLayout table = tableOf(fox, memo, "\x88\xA2\xA0\xAD\xAE\xA2");

    TableLayout pastTheEnd = table;
    pastTheEnd.rows[2].values[1] = memoField(static_cast<std::uint32_t>(memo.bytes.size() / 64 + 3));
    TableLayout garbage = table;
    garbage.rows[2].values[1] = "   12ab   ";
    std::string lengthPastTheEnd = memo.bytes;
    lengthPastTheEnd[std::size_t{memo.blocks[0]} * 64 + 4] = '\x7F';

    const struct {
        const char* what;
        TableLayout table;
        std::string memo;
        mode_t memoMode;
    } cases[] = {
        {"a pointer past the end", pastTheEnd, memo.bytes, 0644},
        {"a pointer that is no number", garbage, memo.bytes, 0644},
        {"a length past the end", table, lengthPastTheEnd, 0644},
        {"a read-only memo file", table, memo.bytes, 0444},
    };
    for (const auto& c : cases) {
        const std::string tablePath = folder.write("t.dbf", c.table);
        const std::string memoPath = folder.write("t.fpt", c.memo);
        ASSERT_EQ(::chmod(memoPath.c_str(), c.memoMode), 0);
        expectUntouched(tablePath, memoPath, c.what);
        ASSERT_EQ(::chmod(memoPath.c_str(), 0644), 0);
    }
}

// Without its memo file the table's own fields are recoded, and the outcome says it was missing.
TEST_F(MemoRecoding, AMissingMemoFileIsNotedAndTheFieldsAreRecoded)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes memo = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    const std::string tablePath = folder.write("alone.dbf", tableOf(fox, memo, "\x88\xA2\xA0\xAD\xAE\xA2"));
    const RecodeOutcome outcome = recodeTable(tablePath, DOS_TO_WINDOWS, {});
    EXPECT_EQ(outcome.result, Recoded);
    EXPECT_TRUE(outcome.details.memoMissing);
    const TableLayout expected = tableOf(fox, memo, "\xC8\xE2\xE0\xED\xEE\xE2");
    EXPECT_EQ(fileBytes(tablePath), tableBytes(recoded(expected, expected.rows)));
}

// A table named as its memo file would be is never read as its own memo file.
TEST_F(MemoRecoding, ATableNamedAsItsMemoFileIsLeftAlone)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes memo = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    const std::string tablePath = folder.write("odd.fpt", tableOf(fox, memo, "\x88\xA2\xA0\xAD\xAE\xA2"));
    expectUntouched(tablePath, tablePath, "a table named odd.fpt");
    EXPECT_NE(last.details.problem.find("это она сама"), std::string::npos) << last.details.problem;
}

TEST_F(MemoRecoding, NoMemoOptionLeavesTheMemoFileAlone)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes memo = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    const std::string tablePath = folder.write("t.dbf", tableOf(fox, memo, "\x88\xA2\xA0\xAD\xAE\xA2"));
    const std::string memoPath = folder.write("t.fpt", memo.bytes);
    RecodeContext noMemo;
    noMemo.options.memo = false;
    EXPECT_EQ(recodeTable(tablePath, DOS_TO_WINDOWS, noMemo).result, Recoded);
    EXPECT_TRUE(fileBytes(memoPath) == memo.bytes);
}

// Character fields wider than 255 keep their high width byte in descriptor byte 17; that byte
// is a decimals count wherever the one-byte widths add up.
TEST_F(MemoRecoding, WideCharacterFields)
{
    for (const int width : {300, 600}) {
        TableLayout table;
        table.fields = {{"CODE", 'N', 4}, {"TEXT", 'C', width}, {"TAIL", 'C', 8}};
        table.rows = {
            {{"  12", STREET_866 + std::string(static_cast<std::size_t>(width) - 30, ' ') + NOTE_866.substr(0, 10),
              "\x84\xAE\xAC"}}};
        const std::string path = folder.write("wide.dbf", table);
        EXPECT_EQ(QUORVEXSUB(path, DOS_TO_WINDOWS), Recoded) << width;
        const TableLayout expected = recoded(
            table,
            {{{"  12", STREET_1251 + std::string(static_cast<std::size_t>(width) - 30, ' ') + NOTE_1251.substr(0, 10),
               "\xC4\xEE\xEC"}}});
        EXPECT_EQ(fileBytes(path), tableBytes(expected)) << width;
    }
    TableLayout decimals;
    decimals.fields = {{"NAME", 'C', 20, 2}, {"SUM", 'N', 8, 2}};
    decimals.rows = {{{STREET_866.substr(0, 20), "   12.50"}}};
    const std::string path = folder.write("decimals.dbf", decimals);
    EXPECT_EQ(QUORVEXSUB(path, DOS_TO_WINDOWS), Recoded);
    EXPECT_EQ(fileBytes(path), tableBytes(recoded(decimals, {{{STREET_1251.substr(0, 20), "   12.50"}}})));
}

// A block number padded with NULs is a block number: it stays as it is while its memo is recoded.
TEST_F(MemoRecoding, APointerPaddedWithNulsStays)
{
    const FormatCase& dbase = FORMATS[0];
    const MemoFileBytes before = memoFileBytes(memoLayout(dbase, STREET_866, NOTE_866));
    TableLayout table = tableOf(dbase, before, "\x88\xA2\xA0\xAD\xAE\xA2");
    const std::string pointer = std::string(9, '\0') + std::to_string(before.blocks[0]);
    table.rows[2].values[1] = pointer;
    const std::string tablePath = folder.write("nuls.dbf", table);
    const std::string memoPath = folder.write("nuls.dbt", before.bytes);
    EXPECT_EQ(QUORVEXSUB(tablePath, DOS_TO_WINDOWS), Recoded);
    TableLayout expected = tableOf(dbase, before, "\xC8\xE2\xE0\xED\xEE\xE2");
    expected.rows[2].values[1] = pointer;
    EXPECT_EQ(fileBytes(tablePath), tableBytes(recoded(expected, expected.rows)));
    EXPECT_TRUE(fileBytes(memoPath) == memoFileBytes(memoLayout(dbase, STREET_1251, NOTE_1251)).bytes);
}

// Through a symbolic link the memo file and the journal are those beside the real table; the
// check reads a memo file it may not write.
TEST_F(MemoRecoding, TheTableWhereItReallyLies)
{
    const FormatCase& fox = FORMATS[2];
    const MemoFileBytes before = memoFileBytes(memoLayout(fox, STREET_866, NOTE_866));
    std::filesystem::create_directories(folder.path("data"));
    std::filesystem::create_directories(folder.path("view"));
    const std::string tablePath = folder.write("data/x.dbf", tableOf(fox, before, "\x88\xA2\xA0\xAD\xAE\xA2"));
    const std::string memoPath = folder.write("data/x.fpt", before.bytes);
    std::filesystem::create_symlink(tablePath, folder.path("view/l.dbf"));

    ASSERT_EQ(::chmod(memoPath.c_str(), 0444), 0);
    const RecodeOutcome check = checkTable(folder.path("view/l.dbf"), {});
    EXPECT_EQ(check.result, Recoded);
    EXPECT_EQ(check.details.reading.page, TextReading::Cp866);
    ASSERT_EQ(::chmod(memoPath.c_str(), 0644), 0);

    const RecodeOutcome outcome = recodeTable(folder.path("view/l.dbf"), DOS_TO_WINDOWS, {});
    EXPECT_EQ(outcome.result, Recoded);
    EXPECT_TRUE(fileBytes(memoPath) == memoFileBytes(memoLayout(fox, STREET_1251, NOTE_1251)).bytes);
    EXPECT_FALSE(outcome.details.memoMissing);
}
