/*
 * Checks the recoding of DBF tables between code pages 866 and 1251 on files in the fixture's
 * folder. A case describes its table as a TableLayout, folder.write turns that into a file, and
 * the recoding changes the file in place. The outcome is then held against the bytes of a second
 * layout, which recoded() derives from the first, or against a snapshot taken before the call.
 * Options travel in the fixture's context, so a case has to set them before it runs the recoding.
 * A path has to be written anew before a second direction is tried, because the first run leaves
 * its text in the target page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "CodePageFacts.h"
#include "job/JobSettings.h"
#include "recode/QuorvexSub.h"
#include "FileBytes.h"
#include "NonRegularFiles.h"
#include "TempFolder.h"

using namespace std::string_literals;

namespace {

constexpr bool DOS_TO_WINDOWS = true;
constexpr bool WINDOWS_TO_DOS = false;

// "Привет" in both code pages.
const std::string HELLO_866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
// Both strings are six bytes long, one byte a letter, so a recoded value fills the same place in
// its record. The first letter is 0x8F in one page and 0xCF in the other.
const std::string HELLO_1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

// GoogleTest builds a new fixture for each test, so a force or windowBytes set in one case does
// not reach the next. Within one test the context does persist through all rounds of a loop.
class Recoding : public ::testing::Test {
protected:
    TempFolder folder;
    RecodeContext context;  // what the recodings of the case are given

    // Recodes the table at path and expects the result and the bytes of `after`.
    void expectRecoded(const std::string& path, bool dosToWindows, const TableLayout& after,
                       const std::string& what = "")
    {
        EXPECT_EQ(recodeTable(path, dosToWindows, context).result, Recoded) << what;
        // The whole file is compared, so a change in the header, in a neighbouring field or behind
        // the records fails here as much as a wrong letter does.
        EXPECT_EQ(fileBytes(path), tableBytes(after)) << what;
    }

    // Runs the recoding and expects the result and the file as it was, in bytes and time of change.
    void expectUntouched(const std::string& path, int result, const std::string& what)
    {
        const std::string before = fileBytes(path);
        // Taken before the call along with the bytes. A recoding that wrote the same bytes back
        // would pass the comparison of contents, and the time of change is what gives it away.
        const timespec changed = modificationTime(path);
        EXPECT_EQ(recodeTable(path, DOS_TO_WINDOWS, context).result, result) << what;
        EXPECT_EQ(fileBytes(path), before) << what;
        EXPECT_TRUE(modificationTime(path) == changed) << what;
    }
};

// The sound table that other cases copy and then spoil or extend in one respect. Its single record
// takes 1 + 12 + 4 = 17 bytes, the first being the deletion flag; the record lengths and window
// sizes set further down are worked out from that.
TableLayout cyrillicTable()
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 12}, {"CODE", 'N', 4}};
    table.rows = {{{HELLO_866, "  42"}}};
    return table;
}

}  // namespace

// One value between a numeric and a date field, in a record and in a deleted record.
TEST_F(Recoding, EachKindOfTextValue)
{
    context.options.force = true;  // bytes of every kind, not Russian text
    const struct {
        const char* what;
        char type;
        int width;
        std::string before;
        std::string after;
    } cases[] = {
        {"Cyrillic text", 'C', 10, HELLO_866, HELLO_1251},
        {"leading blanks stay in place", 'C', 10, "  \x8F\xE0\xA8  ", "  \xCF\xF0\xE8"},
        {"all blank stays", 'C', 10, "", ""},
        {"a NUL and what follows become blanks", 'C', 10, "\x8F\0\xE0xyz"s, "\xCF"},
        {"NULs only become blanks", 'C', 10, std::string(10, '\0'), ""},
        {"plain ASCII stays", 'C', 10, "Abc 12", "Abc 12"},
        {"the widest character field", 'C', 255, std::string(255, '\xA0'), std::string(255, '\xE0')},
        {"memo block number stays right-aligned", 'M', 10, "        12", "        12"},
        {"general field block number", 'G', 10, "         7", "         7"},
        {"logical true", 'L', 1, "T", "T"},
        {"logical unknown", 'L', 1, "?", "?"},
        {"logical Cyrillic letter", 'L', 1, "\x84", "\xC4"},
        {"a letter of no known type", 'X', 4, "\x80\x81", "\xC0\xC1"},
        {"type letters compare as stored", 'n', 4, "\x80", "\xC0"},
    };
    for (const auto& c : cases) {
        TableLayout table;
        // The numeric and date fields stand directly against the value on both sides. A recoding
        // that starts too early or runs past the width would damage them, and the comparison of
        // the whole file would show it.
        table.fields = {{"NUM", 'N', 5}, {"VALUE", c.type, c.width}, {"WHEN", 'D', 8}};
        table.rows = {{{"  123", c.before, "20230405"}}, {{"   -7", c.before, "19991231"}, true}};
        const std::string path = folder.write("values.dbf", table);
        std::string before = c.before, after = c.after;
        // The layouts hold values without their trailing blanks, so both are padded to the field
        // width before they are compared. A "T" of width 1 comes out equal and expects an
        // untouched file. Ten NULs against an empty value come out as NULs against blanks, which
        // differ, so that case expects a write although no letter changes.
        before.resize(static_cast<std::size_t>(c.width), ' ');
        after.resize(static_cast<std::size_t>(c.width), ' ');
        if (before == after)  // no byte would change: nothing is written
            expectUntouched(path, NothingToRecode, c.what);
        else
            expectRecoded(path, DOS_TO_WINDOWS,
                          recoded(table, {{{"  123", c.after, "20230405"}}, {{"   -7", c.after, "19991231"}, true}}),
                          c.what);
    }
}

TEST_F(Recoding, EveryByteBothWays)
{
    context.options.force = true;  // bytes of every kind, not Russian text
    std::string everyByte;
    // NUL is left out because it ends the text of a field and would blank all that follows. The
    // remaining 255 values exactly fill the widest character field, and NUL gets a field of its
    // own, where a blank is expected in its place.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    TableLayout table;
    table.fields = {{"BYTES", 'C', 255}, {"NUL", 'C', 1}};
    table.rows = {{{everyByte, "\0"s}}};

    const CodePageFacts& facts = codePageFacts();
    const struct {
        bool dosToWindows;
        const ByteMap& map;
    } directions[] = {{DOS_TO_WINDOWS, facts.oemToChar}, {WINDOWS_TO_DOS, facts.charToOem}};
    for (const auto& d : directions) {
        // Written again in each round, since the round before has recoded the file in place and
        // the second direction must start from the same bytes.
        const std::string path = folder.write("bytes.dbf", table);
        expectRecoded(path, d.dosToWindows, recoded(table, {{{mapped(d.map, everyByte), " "}}}, d.dosToWindows),
                      d.dosToWindows ? "DOS to Windows" : "Windows to DOS");
    }
}

TEST_F(Recoding, PlainAsciiTableIsLeftUnwritten)
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 8}};
    table.rows = {{{"Smith"}}, {{"  Jones"}}};
    expectUntouched(folder.write("ascii.dbf", table), NothingToRecode, "plain ASCII");
}

TEST_F(Recoding, BytesBehindTheRecordsStay)
{
    // The s suffix keeps the NULs inside the last string; as a plain literal it would end right
    // after 0x1A. The three endings are no byte at all, the end-of-file mark alone, and the mark
    // with further data behind it.
    for (const std::string& behind : {""s, "\x1A"s, "\x1A\0\0 and more behind"s}) {
        TableLayout table = cyrillicTable();
        table.afterRecords = behind;
        const std::string path = folder.write("end.dbf", table);
        expectRecoded(path, DOS_TO_WINDOWS, recoded(table, {{{HELLO_1251, "  42"}}}), "behind: " + behind);
    }
}

TEST_F(Recoding, MoreThan512TextFields)
{
    context.options.force = true;  // bytes of every kind, not Russian text
    TableLayout table;
    // Names run from F0 to F599 and each field is one byte wide, so a record is 601 bytes. A field
    // passed over would keep its 0x80 where 0xC0 is expected.
    for (int i = 0; i < 600; ++i)
        table.fields.push_back({std::string("F").append(std::to_string(i)), 'C', 1});
    table.rows = {{std::vector<std::string>(600, "\x80")}};
    const std::string path = folder.write("wide.dbf", table);
    expectRecoded(path, DOS_TO_WINDOWS, recoded(table, {{std::vector<std::string>(600, "\xC0")}}));
}

TEST_F(Recoding, BinaryFieldsStay)
{
    // In code page 866 these eight bytes are capital letters, and each has another value in 1251.
    // Recoding any byte of a binary field would therefore show.
    const std::string bytes = "\x80\x81\x82\x83\x84\x85\x86\x87";
    TableLayout table;
    table.fields = {{"NAME", 'C', 6}};
    for (const char type : {'I', 'Y', 'T', '@', 'O', '+', '0', 'Q', 'V', 'W'})
        table.fields.push_back({std::string("B") + type, type, 8});
    // Width decides for the memo-like types. At 4 bytes the block number is binary and must stay,
    // while the 10-byte M and G fields of EachKindOfTextValue hold it as digits.
    for (const char type : {'M', 'G', 'P', 'B'})
        table.fields.push_back({std::string("R") + type, type, 4});
    std::vector<std::string> values;
    for (const FieldLayout& field : table.fields)
        values.push_back(bytes.substr(0, static_cast<std::size_t>(field.width)));
    // NAME is the first field, so its value is the first entry. It is the one text field here and
    // gives the recoding something to write; without it the table would be left as having nothing
    // to recode.
    values[0] = HELLO_866;
    table.rows = {{values}};
    const std::string path = folder.write("binary.dbf", table);
    values[0] = HELLO_1251;
    expectRecoded(path, DOS_TO_WINDOWS, recoded(table, {{values}}));
}

TEST_F(Recoding, FlaggedFieldsStayInVisualFoxProTablesOnly)
{
    TableLayout table;
    // The last number is the field's flag byte. With 0x01 or 0x04 the value stays as it is, with
    // 0x02 it is recoded like an unflagged one, hence the first and fourth values change below and
    // the middle two do not.
    table.fields = {
        {"NAME", 'C', 6}, {"SYSTEM", 'C', 6, 0, 0x01}, {"BINARY", 'C', 6, 0, 0x04}, {"NULLABLE", 'C', 6, 0, 0x02}};
    table.rows = {{{HELLO_866, HELLO_866, HELLO_866, HELLO_866}}};
    table.headerTail = std::string(263, '\0');  // the backlink area
    for (const unsigned char version : {0x30, 0x31, 0x32}) {
        table.version = version;
        const std::string path = folder.write("fox.dbf", table);
        expectRecoded(path, DOS_TO_WINDOWS, recoded(table, {{{HELLO_1251, HELLO_866, HELLO_866, HELLO_1251}}}),
                      "version " + std::to_string(version));
    }
    // The same descriptors under another version byte: the flags carry no meaning here, so all
    // four values are expected in the target page.
    table.version = 0x03;
    const std::string path = folder.write("dbase.dbf", table);
    expectRecoded(path, DOS_TO_WINDOWS, recoded(table, {{{HELLO_1251, HELLO_1251, HELLO_1251, HELLO_1251}}}));
}

TEST_F(Recoding, NothingToRecodeLeavesTheFileUnwritten)
{
    TableLayout numbersOnly;
    numbersOnly.fields = {{"N", 'N', 5}, {"F", 'F', 8, 2}, {"D", 'D', 8}};
    numbersOnly.rows = {{{"   12", "    1.50", "20230405"}}};

    TableLayout noField;
    // Two records without any value, the second one deleted: nothing but deletion flags to walk
    // over.
    noField.rows = {{{}}, {{}, true}};

    TableLayout noRecord = cyrillicTable();
    noRecord.rows.clear();

    TableLayout binaryOnly;
    binaryOnly.fields = {{"I", 'I', 4}, {"MEMO", 'M', 4}, {"B", 'B', 8}};
    binaryOnly.rows = {{{"\x80\x81\x82\x83", "\x84\0\0\0"s, "\x85\x86\x87\x88\x89\x8A\x8B\x8C"}}};

    TableLayout flaggedOnly;
    flaggedOnly.version = 0x30;
    // The flag 0x05 combines 0x01 and 0x04. RAW holds Cyrillic text on purpose: were its flag
    // ignored, the file would change and the case would fail.
    flaggedOnly.fields = {{"_NullFlags", '0', 1, 0, 0x05}, {"RAW", 'C', 6, 0, 0x04}};
    flaggedOnly.rows = {{{"\x01", HELLO_866}}};
    flaggedOnly.headerTail = std::string(263, '\0');

    const struct {
        const char* what;
        const TableLayout& table;
    } cases[] = {
        {"numeric, float and date fields only", numbersOnly},
        {"no field descriptor", noField},
        {"no record", noRecord},
        {"binary fields only", binaryOnly},
        {"flagged fields only", flaggedOnly},
    };
    for (const auto& c : cases)
        expectUntouched(folder.write("nothing.dbf", c.table), NothingToRecode, c.what);
}

TEST_F(Recoding, UnsoundTablesStayUntouched)
{
    TableLayout shortFile = cyrillicTable();
    // The header promises two records while the file holds one, so the data ends 17 bytes early.
    shortFile.recordCount = 2;

    TableLayout widthsBelowRecord = cyrillicTable();
    // One byte more than the flag and the fields add up to, 18 against 17. The eight bytes behind
    // the records keep the file long enough for that length, so the mismatch of widths is what
    // gets it refused, not a short file.
    widthsBelowRecord.recordLength = 1 + 12 + 4 + 1;
    widthsBelowRecord.afterRecords = std::string(8, '\x1A');

    TableLayout widthsAboveRecord = cyrillicTable();
    widthsAboveRecord.recordLength = 1 + 12;

    TableLayout headerBelow32 = cyrillicTable();
    headerBelow32.headerLength = 31;

    TableLayout headerWithoutRoomForItsDescriptors = cyrillicTable();
    // Room for one and a half descriptors: 80 bytes, where the 32-byte header start and two
    // descriptors of 32 need 96.
    headerWithoutRoomForItsDescriptors.headerLength = 32 + 32 + 16;

    TableLayout countWithTopBit = cyrillicTable();
    // Read as a signed 32-bit number this count would be negative and could slip past a check for
    // too many records.
    countWithTopBit.recordCount = 0x80000001u;

    TableLayout noRecordLength;
    noRecordLength.recordLength = 0;

    std::string garbage;
    for (int i = 0; i < 20; ++i)
        garbage += "This is no table at all, only a line of text.\n";

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a file shorter than its records", tableBytes(shortFile)},
        {"field widths short of the record length", tableBytes(widthsBelowRecord)},
        {"field widths beyond the record length", tableBytes(widthsAboveRecord)},
        {"a header shorter than 32 bytes", tableBytes(headerBelow32)},
        {"a header too short for its descriptors", tableBytes(headerWithoutRoomForItsDescriptors)},
        {"a record count with its top bit set", tableBytes(countWithTopBit)},
        {"a record length of 0", tableBytes(noRecordLength)},
        {"a text file", garbage},
        {"a header cut short", tableBytes(cyrillicTable()).substr(0, 20)},
        {"an empty file", ""},
    };
    for (const auto& c : cases)
        expectUntouched(folder.write("unsound.dbf", c.bytes), OpenFailed, c.what);
}

TEST_F(Recoding, ReadOnlyFileCannotBeOpenedEvenByRoot)
{
    const std::string path = folder.write("readonly.dbf", cyrillicTable());
    // None of these modes has a write bit. Root may open such a file for writing all the same, so
    // the refusal has to come from a look at the mode and not from a failed open.
    for (const mode_t mode : {0444, 0400, 0555}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        expectUntouched(path, OpenFailed, "mode " + std::to_string(mode));
    }
}

TEST_F(Recoding, MissingOrNoRegularFileCannotBeOpened)
{
    ASSERT_TRUE(std::filesystem::create_directory(folder.path("folder.dbf")));
    std::vector<std::string> names = {"missing.dbf", "folder.dbf"};
    // The pipe joins the list only where one could be made. It matters because opening a FIFO for
    // reading waits until a writer appears, so a recoding that did not check the kind of file
    // first could hang.
    if (makeFifo(folder.path("pipe.dbf")))
        names.push_back("pipe.dbf");
    for (const std::string& name : names)
        EXPECT_EQ(QUORVEXSUB(folder.path(name), DOS_TO_WINDOWS), OpenFailed) << name;
}

// The listed path is opened, whatever its extension; a table of a similar name stays alone.
TEST_F(Recoding, ExactlyTheListedPathIsOpened)
{
    const struct {
        const char* listed;
        const char* neighbour;
    } cases[] = {
        {"table.txt", "table.dbf"}, {"noextension", "noextension.dbf"}, {"UPPER.DBF", "UPPER.dbf"},
        {"Mixed.Dbf", "Mixed.dbf"}, {"blank.dbf ", "blank.dbf"},
    };
    TableLayout neighbour = cyrillicTable();
    // Other text than in the listed table, so the two files can be told apart. If the neighbour
    // were opened in its stead, the listed table would keep its old bytes and expectRecoded would
    // fail.
    neighbour.rows = {{{"neighbour", "   1"}}};
    for (const auto& c : cases) {
        const std::string path = folder.write(c.listed, cyrillicTable());
        const std::string other = folder.write(c.neighbour, neighbour);
        expectRecoded(path, DOS_TO_WINDOWS, recoded(cyrillicTable(), {{{HELLO_1251, "  42"}}}), c.listed);
        EXPECT_EQ(fileBytes(other), tableBytes(neighbour)) << c.neighbour;
        EXPECT_TRUE(modificationTime(other) == WRITTEN_AT) << c.neighbour;
    }
}

// Records of an odd length over several buffer windows: each lands whole at its place.
TEST_F(Recoding, LargeTable)
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 37}, {"NUM", 'N', 9}, {"NOTE", 'C', 23}};
    // Derived while the table has no rows, so it takes over the header as it reads after recoding;
    // the loop then adds the rows to both layouts side by side.
    TableLayout after = recoded(table, {});
    for (int i = 0; i < 120000; ++i) {
        const std::string number = std::to_string(i);
        const std::string digits = std::string(9 - number.size(), ' ') + number;
        // The running number in the text makes records distinct, so one written to another's place
        // is noticed. A record takes 1 + 37 + 9 + 23 = 70 bytes, 8.4 million in all, and each
        // seventh is marked deleted.
        table.rows.push_back({{HELLO_866 + number, digits, "  " + number + HELLO_866}, i % 7 == 0});
        after.rows.push_back({{HELLO_1251 + number, digits, "  " + number + HELLO_1251}, i % 7 == 0});
    }
    const std::string path = folder.write("large.dbf", table);
    expectRecoded(path, DOS_TO_WINDOWS, after);
}

// Windows that hold no byte to change are passed over; those between them are recoded in place.
TEST_F(Recoding, WindowsWithNothingToChangeBetweenOthers)
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 12}, {"CODE", 'N', 4}};
    TableLayout after = recoded(table, {});
    for (int i = 0; i < 60; ++i) {
        // True for records 3, 20, 37 and 54. Counted in threes from the first record, they fall
        // into windows 1, 6, 12 and 18 of 20, at the first, last, middle and first place, with
        // windows of plain text before, between and after them.
        const bool cyrillic = i % 17 == 3;
        table.rows.push_back({{cyrillic ? HELLO_866 : "plain " + std::to_string(i), "  42"}});
        after.rows.push_back({{cyrillic ? HELLO_1251 : "plain " + std::to_string(i), "  42"}});
    }
    const std::string path = folder.write("sparse.dbf", table);
    context.options.windowBytes = 3 * 17;  // three records a window
    context.options.force = true;          // the few words tell no page apart
    expectRecoded(path, DOS_TO_WINDOWS, after);
}
