// Tables whose values are in both Russian pages, recoded value by value; and the tables a
// recoding would lose letters of, and DOS frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "job/JobSettings.h"
#include "MemoBuilder.h"
#include "PageText.h"
#include "recode/QuorvexSub.h"
#include "text/CodePageTables.h"
#include "TempFolder.h"

namespace {

// Checks how recodeTable treats tables whose text is in CP866, CP1251, both or neither. Rows are
// held in UTF-8 with the page each is written in, encoded into a table, written to a temporary
// folder and recoded. The file's bytes are then compared with a table built directly in the
// expected page, or with the bytes from before when the table must be left alone. Where a refusal
// is tested together with force, the refusal comes first, since the forced run needs the file
// still unchanged.
constexpr bool DOS_TO_WINDOWS = true;
// The flag names the source page too: true reads CP866 and writes CP1251, false the reverse.
constexpr bool WINDOWS_TO_DOS = false;

// A record's two values in UTF-8, and the page each is written in.
struct Row {
    const char* name;
    const char* town;
    // Compared through std::string below, because comparing the pointers would not compare the
    // text.
    const char* page;  // "CP866" or "CP1251"
};

// Five rows are in CP866 and three in CP1251, ten values against six; the expected counts of the
// tests rest on this split. The first four rows are all CP866, which the tests taking only the
// leading rows rely on.
const std::vector<Row> PEOPLE = {
    {"Иванов Иван Иванович", "г. Москва", "CP866"},
    {"Петрова Мария Сергеевна", "Тула", "CP866"},
    {"Сидоренко Пётр", "Санкт-Петербург", "CP866"},
    {"Кузнецов Олег Викторович", "Новосибирск", "CP866"},
    {"Смирнова Анна Павловна", "Екатеринбург", "CP1251"},
    {"Волков Григорий", "Нижний Новгород", "CP1251"},
    {"Орлова Зинаида", "Казань", "CP866"},
    {"Королёва Ульяна", "Самара", "CP1251"},
};

// A given onlyPage overrides the page of each row, so the same rows yield both the mixed input and
// the expected output in a single page. Widths count encoded bytes, one per letter in these pages,
// not UTF-8 bytes. SUM is plain ASCII and has the same bytes in either page.
TableLayout tableOf(const std::vector<Row>& rows, const char* onlyPage = nullptr)
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 30}, {"TOWN", 'C', 20}, {"SUM", 'N', 8}};
    for (const Row& row : rows) {
        const char* page = onlyPage != nullptr ? onlyPage : row.page;
        table.rows.push_back({{page_text::encoded(row.name, page), page_text::encoded(row.town, page), "     120"}});
    }
    return table;
}

// Rows in CP866 get the first page and the others the second, so passing "CP1251", "CP866" swaps
// the pages. The rows are taken by value, which leaves PEOPLE as it is.
std::vector<Row> inPages(std::vector<Row> rows, const char* first, const char* second)
{
    for (Row& row : rows)
        row.page = std::string(row.page) == "CP866" ? first : second;
    return rows;
}

class MixedTables : public ::testing::Test {
protected:
    TempFolder folder;

    // Runs a recoding that must change nothing: the bytes stay the same and no journal remains
    // beside the table.
    void expectLeft(const std::string& path, bool dosToWindows, int result, const std::string& reason,
                    const std::string& what)
    {
        const std::string before = fileBytes(path);
        const RecodeOutcome outcome = recodeTable(path, dosToWindows, {});
        EXPECT_EQ(outcome.result, result) << what;
        // A positive result carries its reason in problem, the others in whyLeft.
        EXPECT_EQ(result > 0 ? outcome.details.problem : outcome.details.whyLeft, reason) << what;
        EXPECT_TRUE(fileBytes(path) == before) << what;
        EXPECT_FALSE(std::filesystem::exists(path + ".qvjournal")) << what;
    }
};

}  // namespace

// Each value ends in the target page: those in the source page recoded, the others kept, in
// either direction and whichever page most values are in.
TEST_F(MixedTables, EveryValueEndsInTheTargetPage)
{
    const struct {
        const char* what;
        std::vector<Row> rows;
        bool dosToWindows;
        // Counted in rows, not values: the rows of the case that are in the source page.
        std::uint64_t recoded;
    } cases[] = {
        {"DOS to Windows, most values in DOS", PEOPLE, DOS_TO_WINDOWS, 5},
        {"DOS to Windows, most values in Windows", inPages(PEOPLE, "CP1251", "CP866"), DOS_TO_WINDOWS, 3},
        {"Windows to DOS, most values in Windows", inPages(PEOPLE, "CP1251", "CP866"), WINDOWS_TO_DOS, 5},
        {"Windows to DOS, most values in DOS", PEOPLE, WINDOWS_TO_DOS, 3},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("t.dbf", tableOf(c.rows));
        const RecodeOutcome outcome = recodeTable(path, c.dosToWindows, {});
        EXPECT_EQ(outcome.result, Recoded) << c.what << ": " << outcome.details.problem;
        const TableLayout after = tableOf(c.rows, c.dosToWindows ? "CP1251" : "CP866");
        EXPECT_EQ(fileBytes(path), tableBytes(recoded(after, after.rows, c.dosToWindows))) << c.what;
        EXPECT_TRUE(outcome.details.valueByValue) << c.what;
        // Each row has two text values, so five source rows give 10 recoded values; SUM is not
        // counted.
        EXPECT_EQ(outcome.details.valuesRecoded, 2 * c.recoded) << c.what;
        // All 16 text values must be assigned to one page or the other, with none left undecided.
        EXPECT_EQ(outcome.details.valuesIn866 + outcome.details.valuesIn1251, 2 * PEOPLE.size()) << c.what;
    }
}

// One value that reads clearly as neither page leaves the whole table as it was, with the count;
// --force recodes every value.
TEST_F(MixedTables, AValueOfNeitherPageLeavesTheTableAndForceRecodesAll)
{
    std::vector<Row> rows = PEOPLE;
    TableLayout table = tableOf(rows);
    // The é is byte E9, which is щ in CP866 and й in CP1251, so either page gives Latin letters
    // with one stray Cyrillic one.
    table.rows[2].values[1] = page_text::encoded("Café", "CP1252");
    const std::string path = folder.write("t.dbf", table);
    expectLeft(path, DOS_TO_WINDOWS, NotInSourcePage, "значения в двух кодировках, 1 из них не различить",
               "a value of another page");

    RecodeContext forced;
    forced.options.force = true;
    EXPECT_EQ(recodeTable(path, DOS_TO_WINDOWS, forced).result, Recoded);
    // The expected bytes are built in two passes. This one maps the whole table as if it were
    // CP866, which is right for the CP866 rows and for the replaced town; the rows in CP1251 are
    // overwritten by the second pass.
    TableLayout all = tableOf(rows, "CP866");
    all.rows[2].values[1] = page_text::encoded("Café", "CP1252");
    for (RecordValues& row : all.rows) {
        for (std::size_t field = 0; field < 2; ++field) {
            std::string& value = row.values[field];
            // The cast keeps the index in 0 to 255: where char is signed, byte E0 would otherwise
            // index at -32.
            for (char& byte : value)
                byte = static_cast<char>(codepages::OEM_TO_ANSI[static_cast<unsigned char>(byte)]);
        }
    }
    // What was in CP1251 is recoded once more, as asked.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // These bytes are already CP1251 but get mapped as DOS bytes: а is E0, which CP866 reads
        // as р, so it comes out as F0.
        if (std::string(rows[r].page) == "CP1251") {
            for (std::size_t field = 0; field < 2; ++field) {
                std::string value = page_text::encoded(field == 0 ? rows[r].name : rows[r].town, "CP1251");
                for (char& byte : value)
                    byte = static_cast<char>(codepages::OEM_TO_ANSI[static_cast<unsigned char>(byte)]);
                all.rows[r].values[field] = value;
            }
        }
    }
    EXPECT_EQ(fileBytes(path), tableBytes(recoded(all, all.rows)));
}

// A table of one page with a value that alone reads as the other ("эх" in CP866 is "не" in
// CP1251) is recoded whole, that value too.
TEST_F(MixedTables, AOnePageTableIsRecodedWholeWhateverOneValueLooksLike)
{
    std::vector<Row> rows(PEOPLE.begin(), PEOPLE.begin() + 4);
    // The bytes are ED E5, which CP1251 reads as "не"; the four rows before it settle the page of
    // the table.
    rows.push_back({"эх", "Тверь", "CP866"});
    const std::string path = folder.write("t.dbf", tableOf(rows, "CP866"));
    const RecodeOutcome outcome = recodeTable(path, DOS_TO_WINDOWS, {});
    EXPECT_EQ(outcome.result, Recoded);
    EXPECT_FALSE(outcome.details.valueByValue);
    const TableLayout after = tableOf(rows, "CP1251");
    EXPECT_EQ(fileBytes(path), tableBytes(recoded(after, after.rows)));
}

// Memos are values too: each recoded or kept by its own page.
TEST_F(MixedTables, MemosOfBothPagesAreRecodedMemoByMemo)
{
    const char* const NOTES[] = {"Примечание: осмотр весной, дом кирпичный", "Договор аренды продлён на год",
                                 "Участок обмерен заново, границы уточнены"};
    // The first and third memos share a page and the second has its own.
    const auto memoIn = [&](const char* first, const char* second) {
        MemoFileLayout memo;
        memo.format = MemoFormat::DBase3;
        memo.blockSize = 512;
        memo.memos = {{page_text::encoded(NOTES[0], first)},
                      {page_text::encoded(NOTES[1], second)},
                      {page_text::encoded(NOTES[2], first)}};
        return memoFileBytes(memo);
    };
    const MemoFileBytes before = memoIn("CP866", "CP1251");
    // The block numbers come from the input memo file even for the expected table: a letter takes
    // one byte in both pages, so no memo moves to another block.
    const auto tableWith = [&](const char* page) {
        TableLayout table;
        table.version = 0x83;
        table.fields = {{"NAME", 'C', 30}, {"NOTES", 'M', 10}};
        for (std::size_t i = 0; i < 3; ++i)
            table.rows.push_back({{page_text::encoded(PEOPLE[i].name, page), memoField(before.blocks[i])}});
        return table;
    };
    // The names are all in CP866, so the second memo is the one value that makes this table mixed.
    const std::string path = folder.write("t.dbf", tableWith("CP866"));
    const std::string memoPath = folder.write("t.dbt", before.bytes);
    const RecodeOutcome outcome = recodeTable(path, DOS_TO_WINDOWS, {});
    EXPECT_EQ(outcome.result, Recoded) << outcome.details.problem;
    EXPECT_TRUE(outcome.details.valueByValue);
    const TableLayout after = tableWith("CP1251");
    EXPECT_EQ(fileBytes(path), tableBytes(recoded(after, after.rows)));
    EXPECT_TRUE(fileBytes(memoPath) == memoIn("CP1251", "CP1251").bytes);
}

// A recoding never turns a letter into a sign: the table is left, the letters named; --force
// recodes it.
TEST_F(MixedTables, LettersTheTargetPageLacksRefuseTheTable)
{
    // CP866 has ї but not і, hence the first case. The Serbian letters are listed in the order of
    // their CP1251 bytes (80, 90, 9E, A3), not as they appear in the name. In CP1125 ї is F9,
    // which CP866 reads as the sign ∙.
    const struct {
        const char* what;
        std::vector<std::string> values;
        const char* page;
        bool dosToWindows;
        const char* reason;
    } cases[] = {
        {"Ukrainian letters among Russian ones, to DOS",
         {"Иванов Иван", "Петрова Мария", "Сидоренко Пётр", "м. Львів", "Кузнецов Олег"},
         "CP1251",
         WINDOWS_TO_DOS,
         "буквы, которых нет в кодировке DOS: і"},
        {"Serbian letters, to DOS",
         {"Иванов Иван", "Петрова Мария", "Ђорђе Јовановић", "Кузнецов Олег"},
         "CP1251",
         WINDOWS_TO_DOS,
         "буквы, которых нет в кодировке DOS: Ђ, ђ, ћ, Ј"},
        {"a Ukrainian DOS page's ї, to Windows",
         {"Иванов Иван", "Петрова Мария", "Сидоренко Пётр", "Україна", "Кузнецов Олег"},
         "CP1125",
         DOS_TO_WINDOWS,
         "буквы другой кодировки DOS (CP1125 или CP855), которые CP866 читает как знаки: ї"},
    };
    for (const auto& c : cases) {
        TableLayout table;
        table.fields = {{"NAME", 'C', 30}};
        for (const std::string& value : c.values)
            table.rows.push_back({{page_text::encoded(value, c.page)}});
        const std::string path = folder.write("t.dbf", table);
        expectLeft(path, c.dosToWindows, NotInSourcePage, c.reason, c.what);
        // The refusal left the file as written, so the forced run starts from the same bytes.
        RecodeContext forced;
        forced.options.force = true;
        EXPECT_EQ(recodeTable(path, c.dosToWindows, forced).result, Recoded) << c.what;
    }
}

// Letters that both pages have are no loss; CP866 frames are DOS text, however short.
TEST_F(MixedTables, SharedLettersAreRecodedAndDosFramesAreDosText)
{
    // Ї and ё have other bytes in the two pages but exist in both: Ї goes from AF to F4, so
    // nothing is lost and no force is needed.
    TableLayout table;
    table.fields = {{"NAME", 'C', 30}};
    for (const char* value : {"Иванов Иван Иванович", "Петрова Мария Сергеевна", "Сидоренко Пётр Ильич",
                              "ул. Їжакевича, д. 5", "Кузнецов Олег Викторович", "Смирнова Анна Павловна",
                              "Волков Григорий Семёнович", "Орлова Зинаида Михайловна"})
        table.rows.push_back({{page_text::encoded(value, "CP1251")}});
    const std::string path = folder.write("t.dbf", table);
    EXPECT_EQ(recodeTable(path, WINDOWS_TO_DOS, {}).result, Recoded);

    // There is no Russian letter here to go by. Read as CP1251 the first frame would be "ЙН Total
    // Н»", so the frame bytes themselves must mark the text as DOS.
    for (const char* frame : {"╔═ Total ═╗", "╚══════════╝", "│ 12 │ 7 │"}) {
        const std::string framed = folder.write("t.dbf", oneRecordTable('C', 20, page_text::encoded(frame, "CP866")));
        expectLeft(framed, WINDOWS_TO_DOS, AlreadyInTarget, "текст уже в кодировке DOS", frame);
    }
}
