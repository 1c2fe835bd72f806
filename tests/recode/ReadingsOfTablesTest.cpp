// What a recoding does with tables whose text is not Russian in the source page, with the marks a
// table may carry, and what it tells of the files beside a table.
#include <gtest/gtest.h>

#include <functional>

#include "FileBytes.h"
#include "job/JobSettings.h"
#include "PageText.h"
#include "recode/QuorvexSub.h"
#include "RussianText.h"
#include "TempFolder.h"

namespace {

// Text of one language, in one page.
struct Writing {
    const char* what;
    std::vector<std::string> phrases;  // in UTF-8
    // Turns a phrase into the bytes that go into the table. It returns the text unchanged where
    // the phrases already are in the bytes wanted.
    std::function<std::string(const std::string&)> encode;
    unsigned char ownMark;     // the header mark of its page, 0 where there is none
    const char* codePageFile;  // the .cpg text of its page
};

// The returned function keeps the pointer, not a copy of the name, so the name must outlive it.
// The string literals passed here do.
std::function<std::string(const std::string&)> inPage(const char* page)
{
    return [page](const std::string& text) { return page_text::encoded(text, page); };
}

const std::vector<std::string> RUSSIAN = {
    "Москва, ул. Тверская, д. 7",
    "Санкт-Петербург, Невский проспект, д. 28",
    "Иванов Иван Иванович",
    "ООО \"Ромашка\"",
    "Новосибирская область, река Обь",
    "Петрова Мария Сергеевна",
};

// Samples the detection must not take for Russian in code page 866 or 1251. Some come close to it:
// Russian in two other Cyrillic pages, and Ukrainian in CP1251 itself, where the page is the
// source of one direction but the language is not Russian.
std::vector<Writing> otherWritings()
{
    std::vector<Writing> writings = {
        {"Russian in UTF-8", RUSSIAN, [](const std::string& text) { return text; }, 0, "UTF-8"},
        {"Russian in KOI8-R", RUSSIAN, inPage("KOI8_R"), 0, "KOI8-R"},
        {"Russian in ISO-8859-5", RUSSIAN, inPage("ISO_8859_5"), 0, "ISO-8859-5"},
        {"Ukrainian in CP1125",
         {"Київ, вулиця Хрещатик", "Львівська область", "Запоріжжя, проспект Соборний", "Дніпро, річка"},
         inPage("CP1125"),
         0,
         "1125"},
        {"Ukrainian in CP1251",
         {"Київ, вулиця Хрещатик", "Львівська область", "Запоріжжя, проспект Соборний", "Дніпро, річка"},
         inPage("CP1251"),
         0xC9,
         "1251"},
        {"Czech in CP852",
         {"Jihočeský kraj", "České Budějovice", "Ústí nad Labem", "Plzeň, náměstí Republiky"},
         inPage("CP852"),
         0x64,
         "852"},
        {"Polish in CP852",
         {"Łódź, ulica Piotrkowska", "Gdańsk", "Wrocław, Rynek", "Zielona Góra"},
         inPage("CP852"),
         0x64,
         "852"},
        {"German in CP850",
         {"Müller, Jürgen", "Hauptstraße 5", "Köln", "Düsseldorf, Königsallee"},
         inPage("CP850"),
         0x02,
         "850"},
        {"Catalan in CP850",
         {"Vilafranca del Penedès", "Sant Adrià de Besòs", "Lleida, plaça Major", "Girona"},
         inPage("CP850"),
         0x02,
         "850"},
        {"French in CP1252",
         {"Hôtel de la Prévôté", "Élodie Lefèvre", "rue de la République", "Besançon"},
         inPage("CP1252"),
         0x03,
         "1252"},
        {"English framed in CP437",
         {"┌──────────┐", "│ Café     │", "│ Smith J. │", "└──────────┘"},
         inPage("CP437"),
         0x01,
         "437"},
    };
    // These phrases are stored as GBK bytes already, unlike the UTF-8 ones above, so they pass
    // through unencoded. They are appended one at a time because the samples are string views and
    // the struct holds strings.
    Writing chinese{"Chinese in GBK", {}, [](const std::string& text) { return text; }, 0x7A, "GBK"};
    for (const std::string_view phrase : sample_pages::GBK_PHRASES)
        chinese.phrases.emplace_back(phrase);
    writings.push_back(chinese);
    return writings;
}

// Repeats the phrases in turn until there are enough rows: with four phrases, the fifth row holds
// the first again. The phrases must not be empty, as their number is the divisor. The width of 100
// leaves room for UTF-8, where a Cyrillic letter takes two bytes; the longest Russian phrase has
// 40 characters and needs 70 bytes.
TableLayout tableOf(const Writing& writing, int values, unsigned char mark)
{
    TableLayout table;
    table.languageDriver = mark;
    table.fields = {{"NAME", 'C', 100}, {"CODE", 'N', 4}};
    for (int i = 0; i < values; ++i)
        table.rows.push_back(
            {{writing.encode(writing.phrases[static_cast<std::size_t>(i) % writing.phrases.size()]), "  42"}});
    return table;
}

}  // namespace

// Text in UTF-8, in another Cyrillic page or in another language's page is left byte for byte as it
// was in both directions, as one value or many, unmarked, marked as its page, or marked as the source.
TEST(ReadingsOfTables, TextOfOtherPagesStaysAsItWas)
{
    TempFolder folder;
    for (const Writing& writing : otherWritings()) {
        for (const int values : {1, 5, 200}) {
            for (const bool dosToWindows : {true, false}) {
                // The mark that agrees with the direction asked for, 0x65 for CP866 and 0xC9 for
                // CP1251. It is the hardest case, a header claiming the source page over text that
                // is not Russian in it.
                const unsigned char sourceMark = dosToWindows ? 0x65 : 0xC9;
                // Where a writing has no mark of its own, the first two entries are both 0 and the
                // case simply runs twice.
                for (const unsigned char mark : {static_cast<unsigned char>(0), writing.ownMark, sourceMark}) {
                    for (const bool withCodePageFile : {false, true}) {
                        const std::string what = std::string(writing.what) + ", " + std::to_string(values)
                                                 + " values, mark " + std::to_string(mark)
                                                 + (withCodePageFile ? ", .cpg" : "")
                                                 + (dosToWindows ? ", to Windows" : ", to DOS");
                        const std::string path = folder.write("t.dbf", tableOf(writing, values, mark));
                        const std::string cpg = folder.path("t.cpg");
                        // The rounds share one folder, so a .cpg left by the round before would
                        // otherwise sit beside a table meant to have none. Removing a file that is
                        // not there is no error.
                        std::filesystem::remove(pathOf(cpg));
                        if (withCodePageFile)
                            folder.write("t.cpg", writing.codePageFile);
                        const std::string before = fileBytes(path);
                        // The empty braces give a default context, without force; with it the text
                        // would be recoded whatever it reads as.
                        const RecodeOutcome outcome = recodeTable(path, dosToWindows, {});
                        // Any negative result will do, since the reason for leaving a file may
                        // vary with page, mark and amount of text. What is fixed is that the bytes
                        // stay and that a reason is given.
                        EXPECT_LT(outcome.result, 0) << what << ": " << outcome.details.problem;
                        EXPECT_EQ(fileBytes(path), before) << what;
                        EXPECT_FALSE(outcome.details.whyLeft.empty()) << what;
                        if (withCodePageFile) {
                            EXPECT_EQ(fileBytes(cpg), writing.codePageFile) << what;
                        }
                    }
                }
            }
        }
    }
}

// Russian text in the source page is recoded whatever the header says, and with a .cpg naming the
// source page; one already in the target page is not, and says so.
TEST(ReadingsOfTables, RussianTextGoesByItsPageNotItsMark)
{
    TempFolder folder;
    for (const std::string& phrase : {std::string("Москва"), std::string("г. Тула, ул. Мира"), RUSSIAN[2]}) {
        for (const unsigned char mark : {0x00, 0x26, 0x65, 0xC9, 0x57, 0x03}) {
            for (const bool dosToWindows : {true, false}) {
                // The flag picks the page: true gives the DOS bytes, false the Windows ones.
                // Negating it yields the same phrase as it should read after the recoding.
                const std::string source = russian_text::encoded(phrase, dosToWindows);
                const std::string target = russian_text::encoded(phrase, !dosToWindows);
                const std::string what = phrase + ", mark " + std::to_string(mark)
                                         + (dosToWindows ? ", to Windows" : ", to DOS");
                TableLayout table = oneRecordTable('C', 30, source);
                table.languageDriver = mark;
                std::string path = folder.write("source.dbf", table);
                folder.write("source.cpg", dosToWindows ? "866" : "1251");
                const RecodeOutcome inSource = recodeTable(path, dosToWindows, {});
                EXPECT_EQ(inSource.result, Recoded) << what << ": " << inSource.details.whyLeft;
                // The .cpg follows the table: it named the source page before the call and must
                // name the target page afterwards, or the recoded text would be described wrongly.
                EXPECT_EQ(fileBytes(folder.path("source.cpg")), dosToWindows ? "1251" : "866") << what;

                table = oneRecordTable('C', 30, target);
                table.languageDriver = mark;
                // Under another name than the first table, so source.cpg does not belong to it.
                // With no .cpg beside it, the text alone has to outweigh the mark, even one that
                // names the source page.
                path = folder.write("target.dbf", table);
                const std::string before = fileBytes(path);
                const RecodeOutcome inTarget = recodeTable(path, dosToWindows, {});
                EXPECT_EQ(inTarget.result, AlreadyInTarget) << what;
                EXPECT_EQ(fileBytes(path), before) << what;
                EXPECT_EQ(inTarget.details.whyLeft,
                          dosToWindows ? "текст уже в кодировке Windows" : "текст уже в кодировке DOS")
                    << what;
            }
        }
    }
}

// Text too short to tell the pages apart is recoded, unless a mark names another page; --force
// recodes whatever the text reads as.
TEST(ReadingsOfTables, TooLittleTextFollowsTheMarksAndForceRecodesAnything)
{
    TempFolder folder;
    // In CP866 these letters lie between 0xE0 and 0xEF, which are lower-case letters in CP1251
    // too. The same bytes read there as "вгв игаиг", so the text cannot settle the page.
    const std::string ambiguous = russian_text::dos("тут шуршу");  // the same letters in CP1251 read as Russian
    // The marks decide here, and a .cpg outranks the header: 0xC9 alone stops the recoding, but
    // together with a .cpg naming CP866 it goes ahead. No mark, or a generic one, does not stand
    // in the way.
    const struct {
        const char* what;
        unsigned char mark;
        const char* codePageFile;
        int result;
    } cases[] = {
        {"unmarked", 0x00, nullptr, Recoded},
        {"marked CP866", 0x65, nullptr, Recoded},
        {"a generic mark", 0x57, nullptr, Recoded},
        {"marked CP1251", 0xC9, nullptr, NotInSourcePage},
        {"marked CP1251, a .cpg naming CP866", 0xC9, "CP866", Recoded},
        {"a .cpg naming UTF-8", 0x00, "UTF-8", NotInSourcePage},
        {"a .cpg naming CP1251", 0x00, "ANSI 1251", NotInSourcePage},
    };
    for (const auto& c : cases) {
        TableLayout table = oneRecordTable('C', 20, ambiguous);
        table.languageDriver = c.mark;
        const std::string path = folder.write("t.dbf", table);
        std::filesystem::remove(pathOf(folder.path("t.cpg")));
        if (c.codePageFile != nullptr)
            folder.write("t.cpg", c.codePageFile);
        const RecodeOutcome outcome = recodeTable(path, true, {});
        EXPECT_EQ(outcome.result, c.result) << c.what << ": " << outcome.details.whyLeft;
    }

    // The same kind of table that TextOfOtherPagesStaysAsItWas expects to be refused. Force is the
    // one thing that differs, so the result below is its doing.
    const Writing utf8{"UTF-8", RUSSIAN, [](const std::string& text) { return text; }, 0, "UTF-8"};
    const TableLayout table = tableOf(utf8, 3, 0);
    const std::string path = folder.write("utf8.dbf", table);
    RecodeContext forced;
    forced.options.force = true;
    EXPECT_EQ(recodeTable(path, true, forced).result, Recoded);
    // Asks only that the file changed. UTF-8 bytes taken for CP866 give no meaningful text, so no
    // particular outcome is spelled out.
    EXPECT_NE(fileBytes(path), tableBytes(table));
}

// Index files beside a recoded table keep the old text in their keys: they are named, never
// touched; a structural index the header flags and that is missing is told too.
TEST(ReadingsOfTables, IndexFilesBesideARecodedTableAreNamed)
{
    TempFolder folder;
    TableLayout table = oneRecordTable('C', 20, russian_text::dos("Иванов И.И."));
    // This flag tells that the table has a structural index, the .cdx of the same name. While that
    // file exists nothing is reported missing.
    table.tableFlags = 0x01;
    const std::string path = folder.write("people.dbf", table);
    const std::string cdx = folder.write("people.cdx", "index keys");
    const std::string ntx = folder.write("people.ntx", "more keys");
    // Its name merely begins like the table's, so it must not turn up in the list. A search by
    // prefix instead of by the whole name would wrongly pick it up.
    folder.write("people2.ndx", "another table's");
    RecodeOutcome outcome = recodeTable(path, true, {});
    EXPECT_EQ(outcome.result, Recoded);
    // Compared as a list, so the order counts as well: the .cdx comes before the .ntx.
    EXPECT_EQ(outcome.details.indexFiles, (std::vector<std::string>{cdx, ntx}));
    EXPECT_FALSE(outcome.details.structuralIndexMissing);
    EXPECT_EQ(fileBytes(cdx), "index keys");
    EXPECT_EQ(fileBytes(ntx), "more keys");

    std::filesystem::remove(pathOf(cdx));
    // The first run left the text in the target page, and a second one would find nothing left to
    // do. Writing the table again restores both the DOS text and the header flag, so that the
    // missing .cdx is the only difference between the runs.
    folder.write("people.dbf", table);
    outcome = recodeTable(path, true, {});
    EXPECT_EQ(outcome.result, Recoded);
    EXPECT_EQ(outcome.details.indexFiles, std::vector<std::string>{ntx});
    EXPECT_TRUE(outcome.details.structuralIndexMissing);
}
