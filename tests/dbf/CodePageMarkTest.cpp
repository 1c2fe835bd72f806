// What a recoding does besides the text: the code-page mark in the header, the .cpg file beside
// the table, the header's date, and no second recoding of text already in the target page.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/CodePageFile.h"
#include "FileBytes.h"
#include "job/JobSettings.h"
#include "recode/QuorvexSub.h"
#include "TempFolder.h"

namespace {

// The recoding calls take the direction as a bare bool, true for CP866 to CP1251. The names keep
// the case tables readable.
constexpr bool DOS_TO_WINDOWS = true;
constexpr bool WINDOWS_TO_DOS = false;

// "Иванов Пётр, ул. Садовая" and "Москва" in both pages.
const std::string NAME_866 = "\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0, \xE3\xAB. \x91\xA0\xA4\xAE\xA2\xA0\xEF";
// The name has the letter ё, which lies apart from the other letters in both pages (0xF1 and
// 0xB8), and small letters from both of the separate CP866 ranges, 0xA0 to 0xAF and 0xE0 to 0xEF.
const std::string NAME_1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0, \xF3\xEB. \xD1\xE0\xE4\xEE\xE2\xE0\xFF";
const std::string CITY_866 = "\x8C\xAE\xE1\xAA\xA2\xA0";
const std::string CITY_1251 = "\xCC\xEE\xF1\xEA\xE2\xE0";

// The mark is independent of the page the text is in, so that a table can be built whose mark
// contradicts its text.
TableLayout peopleTable(bool dos, unsigned char version = 0x03, unsigned char mark = 0x65)
{
    TableLayout table;
    table.version = version;
    table.languageDriver = mark;
    table.fields = {{"NAME", 'C', 30}, {"CITY", 'C', 10}};
    for (int i = 0; i < 5; ++i)
        table.rows.push_back({{dos ? NAME_866 : NAME_1251, dos ? CITY_866 : CITY_1251}});
    return table;
}

}  // namespace

// A mark changes only if it names the page the text is recoded from; 0x00, 0x57 or a mark already
// naming the target stays. On the way to CP866 the version picks between two marks: 0x03 gets
// 0x65, while 0x30 and 0xFB get 0x26.
TEST(CodePageMark, TheMarkFollowsTheText)
{
    TempFolder folder;
    const struct {
        const char* what;
        bool dosToWindows;
        unsigned char version;
        unsigned char before;
        unsigned char after;
    } cases[] = {
        {"dBASE 866 to 1251", DOS_TO_WINDOWS, 0x03, 0x65, 0xC9},
        {"FoxPro 866 to 1251", DOS_TO_WINDOWS, 0xF5, 0x26, 0xC9},
        {"1251 to FoxPro 866", WINDOWS_TO_DOS, 0x30, 0xC9, 0x26},
        {"1251 to FoxBASE 866", WINDOWS_TO_DOS, 0xFB, 0xC9, 0x26},
        {"1251 to dBASE 866", WINDOWS_TO_DOS, 0x03, 0xC9, 0x65},
        {"unmarked stays", DOS_TO_WINDOWS, 0x03, 0x00, 0x00},
        {"another page's mark stays", DOS_TO_WINDOWS, 0x03, 0x57, 0x57},
        {"a 1251 mark on DOS text stays", DOS_TO_WINDOWS, 0x03, 0xC9, 0xC9},
        {"an 866 mark on Windows text stays", WINDOWS_TO_DOS, 0x03, 0x65, 0x65},
    };
    for (const auto& c : cases) {
        TableLayout table = peopleTable(c.dosToWindows, c.version, c.before);
        // A version 0x30 header has 263 further bytes behind the end mark of the descriptors. They
        // are carried into the expected table below and so must survive the recoding.
        if (c.version == 0x30)
            table.headerTail = std::string(263, '\0');
        const std::string path = folder.write("marked.dbf", table);
        RecodeContext forced;
        forced.options.force = true;  // the mark alone is tested here, whatever the text reads as
        EXPECT_EQ(recodeTable(path, c.dosToWindows, forced).result, Recoded) << c.what;
        TableLayout expected = peopleTable(!c.dosToWindows, c.version, c.after);
        expected.headerTail = table.headerTail;
        expected = recoded(expected, expected.rows, c.dosToWindows);
        // The mark is set again after recoded, so that the one compared is the case's own whatever
        // recoded makes of it.
        expected.languageDriver = c.after;
        EXPECT_EQ(fileBytes(path), tableBytes(expected)) << c.what;
    }
}

TEST(CodePageMark, CodePageFileNamesTheTargetInTheSameForm)
{
    // The style of the name, its case and the white space behind it are kept: "OEM 866  \n"
    // becomes "ANSI 1251  \n". "Windows-1251" has no such counterpart and turns into "CP866". A
    // name of another page, one already naming the target, or one with more text behind it is left
    // alone.
    const struct {
        const char* before;
        bool dosToWindows;
        const char* after;  // null: the file stays as it is
    } cases[] = {
        {"866", DOS_TO_WINDOWS, "1251"},
        {"CP866\r\n", DOS_TO_WINDOWS, "CP1251\r\n"},
        {"cp866", DOS_TO_WINDOWS, "cp1251"},
        {"OEM 866  \n", DOS_TO_WINDOWS, "ANSI 1251  \n"},
        {"1251", WINDOWS_TO_DOS, "866"},
        {"ANSI 1251", WINDOWS_TO_DOS, "OEM 866"},
        {"Windows-1251\r\n", WINDOWS_TO_DOS, "CP866\r\n"},
        {"UTF-8", DOS_TO_WINDOWS, nullptr},
        {"1251", DOS_TO_WINDOWS, nullptr},
        {"866 and more", DOS_TO_WINDOWS, nullptr},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.write("roads.dbf", peopleTable(c.dosToWindows));
        // The extension is in capitals beside a lower-case .dbf, so the file has to be found
        // whatever its case.
        const std::string cpg = folder.write("roads.CPG", c.before);
        EXPECT_EQ(QUORVEXSUB(path, c.dosToWindows), Recoded) << c.before;
        EXPECT_EQ(fileBytes(cpg), c.after ? c.after : c.before) << c.before;
        // Equal bytes alone would not show a file rewritten with its old content; the time of
        // change does.
        if (!c.after) {
            EXPECT_TRUE(modificationTime(cpg) == WRITTEN_AT) << c.before;
        }
        std::filesystem::remove(cpg);
    }
}

// A table recoded twice in the same direction is left alone the second time, bytes and time of
// change; there and back gives the original where the text had no best-fit characters.
TEST(CodePageMark, NoSecondRecodingAndThereAndBack)
{
    TempFolder folder;
    for (const bool dos : {true, false}) {
        const TableLayout table = peopleTable(dos, 0x03, dos ? 0x65 : 0xC9);
        const std::string path = folder.write("twice.dbf", table);
        // This stops the test on failure, as the later comparisons mean nothing without a first
        // recoding.
        ASSERT_EQ(QUORVEXSUB(path, dos), Recoded);
        const std::string once = fileBytes(path);
        const timespec changed = modificationTime(path);
        EXPECT_EQ(QUORVEXSUB(path, dos), AlreadyInTarget) << dos;
        EXPECT_TRUE(fileBytes(path) == once) << dos;
        EXPECT_TRUE(modificationTime(path) == changed) << dos;

        RecodeContext forced;
        forced.options.force = true;  // set aside for a table known to be wrongly encoded
        // With force the text is converted although it is already in the target page, so its bytes
        // must change once more.
        EXPECT_EQ(recodeTable(path, dos, forced).result, Recoded) << dos;
        EXPECT_FALSE(fileBytes(path) == once) << dos;

        // The round trip needs a fresh copy, because twice.dbf has by now been recoded twice in
        // one direction.
        folder.write("back.dbf", table);
        ASSERT_EQ(QUORVEXSUB(folder.path("back.dbf"), dos), Recoded);
        ASSERT_EQ(QUORVEXSUB(folder.path("back.dbf"), !dos), Recoded);
        TableLayout back = recoded(table, table.rows);  // dated today; the mark went there and back
        // For the DOS table the mark goes from 0x65 to 0xC9 and back to 0x65, for the Windows
        // table the other way round.
        back.languageDriver = table.languageDriver;
        EXPECT_EQ(fileBytes(folder.path("back.dbf")), tableBytes(back)) << dos;
    }
}

TEST(CodePageMark, CheckReadsWithoutWriting)
{
    TempFolder folder;
    const struct {
        const char* what;
        TableLayout table;
        TextReading reading;
    } cases[] = {
        {"DOS text", peopleTable(true), TextReading::Cp866},
        {"Windows text", peopleTable(false, 0x03, 0xC9), TextReading::Cp1251},
        {"ASCII",
         [] {
             // The table is built in a lambda called on the spot, which lets it set two members
             // and leave the rest, the mark included, at their defaults.
             TableLayout t;
             t.fields = {{"NAME", 'C', 8}};
             t.rows = {{{"Smith"}}};
             return t;
         }(),
         TextReading::AsciiOnly},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("check.dbf", c.table);
        const RecodeOutcome check = checkTable(path, {});
        // Recoded is also the result of a check that succeeds, so it does not mean that anything
        // was written. The comparisons of bytes and time below establish that.
        EXPECT_EQ(check.result, Recoded) << c.what;
        EXPECT_EQ(check.details.reading.page, c.reading) << c.what;
        EXPECT_EQ(check.details.languageDriver, c.table.languageDriver) << c.what;
        EXPECT_TRUE(fileBytes(path) == tableBytes(c.table)) << c.what;
        EXPECT_TRUE(modificationTime(path) == WRITTEN_AT) << c.what;
    }
}
