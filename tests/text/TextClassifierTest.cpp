/*
 * Checks how text bytes are counted by class, which page a table's counts are read as, and whether
 * that reading leads to recoding. The counting tests compare what addText gathers with a plain
 * byte-by-byte count, on random bytes from fixed seeds so that a failure repeats. The later tests
 * take whole tables: evidenceOf adds each value to one TextEvidence, readingOf turns the sum into
 * a page, and decideRecoding weighs that page against the mark, the code page file and the
 * direction. Evidence is built anew for each table, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "PageText.h"
#include "recode/RecodeDecision.h"
#include "RussianText.h"
#include "text/classifier/TextClassifier.h"

using russian_text::dos;
using russian_text::win;

namespace {

using ClassCounts = std::array<std::uint64_t, BYTE_CLASSES>;

// The class of a byte from 0x80 up as ByteClass describes it, runs aside.
ByteClass classOf(unsigned char byte)
{
    // Tested first, because these bytes lie inside the range the next test takes whole. They are
    // letters in CP866 but mostly punctuation in CP1251: 0x96 is Ц in the one and a dash in the
    // other, so such a byte says less than its neighbours.
    if (byte == 0x84 || byte == 0x85 || (byte >= 0x90 && byte <= 0x97) || byte == 0xA0 || byte == 0xA8 || byte == 0xAB)
        return ByteClass::SignLike;
    // What is left from 0x80 to 0xAF holds CP866 letters, А to Я and а to п.
    if (byte < 0xB0)
        return ByteClass::DosOnly;
    if (byte < 0xC0)
        return ByteClass::Graphic;
    // 0xC0 to 0xDF are the capitals of CP1251 and box-drawing signs in CP866, which is why
    // countsOf looks at runs in this class alone.
    if (byte < 0xE0)
        return ByteClass::WinCapital;
    // Small letters in both pages: 0xE0 to 0xF1 read as а to с in CP1251, and as р to я, Ё and ё
    // in CP866. The limit is 0xF2 rather than 0xF0 to take in those last two.
    if (byte < 0xF2)
        return ByteClass::SharedSmall;
    // 0xF2 to 0xF7 are т to ч in CP1251, and 0xF8 to 0xFF are ш to я.
    return byte < 0xF8 ? ByteClass::WinTCh : ByteClass::WinShYa;
}

// The counts, read byte by byte.
ClassCounts countsOf(const std::vector<std::string>& values)
{
    ClassCounts counts{};
    for (const std::string& value : values) {
        for (std::size_t at = 0; at < value.size(); ++at) {
            const auto byte = static_cast<unsigned char>(value[at]);
            // ASCII bytes belong to no class, and classOf must not be asked about them: it would
            // call them DosOnly.
            if (byte < 0x80)
                continue;
            ByteClass byteClass = classOf(byte);
            // From the third equal byte on, a run counts as a drawn line, while its first two
            // bytes stay capitals: five bytes 0xC4 give two WinCapital and three DrawnLine. 0xCE
            // is left out because it is О in CP1251, and ООО is an ordinary start of a company
            // name. Only bytes of the same value are looked at, so a run never carries over from
            // one value to the next.
            if (byteClass == ByteClass::WinCapital && byte != 0xCE && at >= 2 && value[at - 1] == value[at]
                && value[at - 2] == value[at])
                byteClass = ByteClass::DrawnLine;
            ++counts[static_cast<int>(byteClass)];
        }
    }
    return counts;
}

// Reads the gathered counts back through bytesIn into the same layout countsOf fills, the class's
// number being the index, so that the two arrays compare with a single ==. This needs the
// ByteClass values to run from 0 to BYTE_CLASSES - 1.
ClassCounts countsAdded(const TextEvidence& evidence)
{
    ClassCounts counts{};
    for (int c = 0; c < BYTE_CLASSES; ++c)
        counts[c] = bytesIn(evidence, static_cast<ByteClass>(c));
    return counts;
}

// Adds all values to one evidence before anything is read from it, so the page found is that of
// the whole table and not of its last value. An empty list leaves the evidence as it was
// initialised.
TextEvidence evidenceOf(const std::vector<std::string>& values)
{
    TextEvidence evidence{};
    for (const std::string& value : values)
        addText(evidence, value.data(), value.size());
    return evidence;
}

// Bytes that fall on every class edge, and runs of them.
std::string someBytes(std::mt19937& random, std::size_t length)
{
    // 0xCD and 0xCF stand beside 0xCE so that runs of the exempted byte and of its neighbours both
    // occur.
    static const unsigned char POOL[] = {' ',  'a',  '0',  0x7F, 0x80, 0x83, 0x84, 0x85, 0x86, 0x8F, 0x90, 0x97, 0x98,
                                         0x9F, 0xA0, 0xA1, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAF, 0xB0, 0xBF, 0xC0,
                                         0xC4, 0xCD, 0xCE, 0xCF, 0xDF, 0xE0, 0xEF, 0xF0, 0xF1, 0xF2, 0xF7, 0xF8, 0xFF};
    std::string bytes;
    while (bytes.size() < length) {
        const auto byte = static_cast<char>(POOL[random() % std::size(POOL)]);
        // One draw in four may append a run of one to five equal bytes, long enough to reach the
        // DrawnLine rule; the others append a single byte. The minimum cuts the last run short, so
        // the result has exactly the length asked for.
        bytes.append(std::min<std::size_t>(length - bytes.size(), random() % 4 == 0 ? 1 + random() % 5 : 1), byte);
    }
    return bytes;
}

std::vector<std::string> repeated(const std::string& value, int times)
{
    return std::vector<std::string>(times, value);
}

// Takes the left list by value and appends to that copy, so lists such as dosNames can be extended
// in one case and still be used unchanged in others.
std::vector<std::string> operator+(std::vector<std::string> values, const std::vector<std::string>& more)
{
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

}  // namespace

// Every length from none to several blocks, the value standing anywhere in memory, the bytes
// before and behind it (runs included) never counted with it.
TEST(TextClassifier, CountsEveryByteOnceAtEveryLengthAndPlace)
{
    std::mt19937 random(1);
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t place = 0; place < 4; ++place) {
            const std::string value = someBytes(random, length);
            // 0xCD is a byte that forms drawn lines, so a look outside the value would show in the
            // counts. With place 2 and a value starting with 0xCD, reading the two bytes in front
            // would turn that first byte from WinCapital into DrawnLine.
            const std::string around = std::string(place, '\xCD') + value + std::string(3, '\xCD');
            TextEvidence evidence{};
            addText(evidence, around.data() + place, length);
            EXPECT_EQ(countsAdded(evidence), countsOf({value})) << "length " << length << ", place " << place;
        }
    }
}

// Past the 255 blocks a lane counter holds: one long text, and many short ones.
TEST(TextClassifier, CountsLongTextsAndManyValuesWhole)
{
    std::mt19937 random(2);
    // The odd length leaves a remainder behind the whole blocks for any even block size, so the
    // tail is counted after a long stretch as well.
    const std::vector<std::string> longText = {someBytes(random, 100'003)};
    EXPECT_EQ(countsAdded(evidenceOf(longText)), countsOf(longText));

    std::vector<std::string> values;
    // Lengths run from 0 to 39, so empty values are mixed in, and all of them add to one evidence:
    // counts must carry over from call to call without loss.
    for (int i = 0; i < 10'000; ++i)
        values.push_back(someBytes(random, random() % 40));
    EXPECT_EQ(countsAdded(evidenceOf(values)), countsOf(values));

    // Long stretches of one class drive a single counter as high as it can go, where random bytes
    // would spread over many. Expected are 5000 DosOnly, 2 WinCapital and 4998 DrawnLine.
    std::vector<std::string> memo = {std::string(5000, '\x80') + std::string(5000, '\xC4')};
    EXPECT_EQ(countsAdded(evidenceOf(memo)), countsOf(memo));
}

TEST(TextClassifier, ReadingsOfTables)
{
    // A complete box: the cases below use it whole, and its first and last lines also separately,
    // as frame[0] and frame[4]. Reordering the lines would change what those cases test.
    const std::vector<std::string> frame = {
        dos("┌──────────────┬──────────┐"), dos("│ Иванов И.И.  │ 12       │"), dos("├──────────────┼──────────┤"),
        dos("│ Петрова М.С. │ 7        │"), dos("└──────────────┴──────────┘"),
    };
    const std::vector<std::string> dosNames = {dos("Иванов Иван Иванович"), dos("Петрова Мария Сергеевна"),
                                               dos("Сидоренко Пётр"), dos("Кузнецов О.В.")};
    const std::vector<std::string> winNames = {win("Иванов Иван Иванович"), win("Петрова Мария Сергеевна"),
                                               win("Сидоренко Пётр"), win("Кузнецов О.В.")};
    // Kept as plain literals, since the UTF-8 cases use them as they stand and inPage encodes them
    // for the other pages.
    const std::vector<std::string> streets = {"Москва, ул. Тверская, д. 7", "Санкт-Петербург, Невский проспект",
                                              "Новосибирская область, река Обь", "Иванов И.И."};
    const auto inPage = [](const std::vector<std::string>& values, const char* page) {
        std::vector<std::string> encoded;
        for (const std::string& value : values)
            encoded.push_back(page_text::encoded(value, page));
        return encoded;
    };
    const struct {
        const char* what;
        std::vector<std::string> values;
        TextReading reading;
    } cases[] = {
        {"no value", {}, TextReading::AsciiOnly},
        {"empty values", {"", ""}, TextReading::AsciiOnly},
        {"ASCII only", {"Smith J.", "12345", "N/A", "e-mail: info@example.ru"}, TextReading::AsciiOnly},

        {"one short word", {dos("да")}, TextReading::Cp866},
        {"one word", {dos("Москва")}, TextReading::Cp866},
        {"one word", {win("Москва")}, TextReading::Cp1251},
        {"one address", {win("ул. Ленина")}, TextReading::Cp1251},
        {"one address", {dos("г. Тула, ул. Мира")}, TextReading::Cp866},
        {"one company", {win("ООО «Ромашка»")}, TextReading::Cp1251},
        {"one company", {dos("ООО \"Ромашка\"")}, TextReading::Cp866},
        {"a name", {dos("Иванов Иван Иванович")}, TextReading::Cp866},
        {"a name", {win("Иванов Иван Иванович")}, TextReading::Cp1251},
        {"a name in capitals", {dos("ИВАНОВ ИВАН ИВАНОВИЧ")}, TextReading::Cp866},
        {"a name in capitals", {win("ИВАНОВ ИВАН ИВАНОВИЧ")}, TextReading::Cp1251},
        {"names", dosNames, TextReading::Cp866},
        {"names", winNames, TextReading::Cp1251},
        {"addresses",
         {dos("г. Москва, ул. Тверская, д. 7, кв. 12"), dos("123456, пр-т Мира, д. 5")},
         TextReading::Cp866},
        {"addresses",
         {win("г. Москва, ул. Тверская, д. 7, кв. 12"), win("123456, пр-т Мира, д. 5")},
         TextReading::Cp1251},
        {"companies", {dos("ООО \"Ромашка\""), dos("ЗАО \"Вектор\""), dos("ИП Сидоров")}, TextReading::Cp866},
        {"companies", {win("ООО «Ромашка»"), win("ЗАО «Вектор»"), win("ИП Сидоров")}, TextReading::Cp1251},
        {"typographic signs",
         {win("Договор № 15 – «Поставка» — на 1 год…"), win("“Сведения” о собственнике")},
         TextReading::Cp1251},
        {"digits and Latin",
         {dos("ИНН 7701234567, КПП 770101001"), dos("модель ABC-200, сер. № 004512, тел. 123-45-67")},
         TextReading::Cp866},
        {"digits and Latin",
         {win("ИНН 7701234567, КПП 770101001"), win("модель ABC-200, сер. № 004512, тел. 123-45-67")},
         TextReading::Cp1251},
        {"Latin letters typed for Cyrillic ones",
         {dos("OOO Ромашка"), dos("Мocква"), dos("ТЕXНОСЕРВИС")},
         TextReading::Cp866},

        {"a frame around names", frame, TextReading::Cp866},
        {"lines between names",
         {dos("════════════"), dos("Иванов Иван"), dos("────────────"), dos("Петров Пётр")},
         TextReading::Cp866},
        {"closing lines between names",
         {dos("Волков Г."), frame[4], dos("Орлова З."), frame[4], dos("Королёва У.")},
         TextReading::Cp866},
        {"signs of CP866", {dos("√ принят"), dos("■ отказ"), dos("№ 5, 25°")}, TextReading::Cp866},
        {"a frame alone", {frame[0], dos("│              │          │"), frame[4]}, TextReading::OtherPage},
        {"lines alone", repeated(dos("└──────┘"), 10), TextReading::OtherPage},

        {"letters both pages read alike", {dos("тут шуршу")}, TextReading::Undecided},
        {"the same word many times", repeated(dos("счёт"), 100), TextReading::Cp866},

        // Both pages in one table, however few values of one of them: to be read value by value.
        {"half and half", {dosNames[0], winNames[1], dosNames[2], winNames[3]}, TextReading::Mixed},
        {"one value in ten the other page", repeated(dosNames[1], 9) + std::vector{winNames[0]}, TextReading::Mixed},
        {"one value in ten the other page", repeated(winNames[1], 9) + std::vector{dosNames[0]}, TextReading::Mixed},
        {"one value in 200 the other page", repeated(dosNames[1], 199) + std::vector{winNames[0]}, TextReading::Mixed},
        {"one value in 200 the other page", repeated(winNames[1], 199) + std::vector{dosNames[0]}, TextReading::Mixed},
        // A word that alone reads as the other page ("эх" as CP1251 "не") makes no table mixed.
        {"a value that alone looks like the other page", dosNames + std::vector{dos("эх")}, TextReading::Cp866},

        {"Russian in UTF-8", {"Москва"}, TextReading::Utf8},
        {"Russian in UTF-8", streets, TextReading::Utf8},
        {"UTF-8 of other languages", {"Müller", "Łódź", "Besançon", "北京市"}, TextReading::Utf8},
        {"Russian in KOI8-R", inPage({"Москва"}, "KOI8_R"), TextReading::Koi8r},
        {"Russian in KOI8-R", inPage(streets, "KOI8_R"), TextReading::Koi8r},
        {"Russian in ISO-8859-5", inPage({"Иванов И.И."}, "ISO_8859_5"), TextReading::Iso88595},
        {"Russian in ISO-8859-5", inPage(streets, "ISO_8859_5"), TextReading::Iso88595},
        {"Ukrainian in CP1125", inPage({"Київ, вулиця Хрещатик", "Львівська область"}, "CP1125"),
         TextReading::OtherPage},
        {"Ukrainian in CP1251", inPage({"Київ, вулиця Хрещатик", "Львівська область"}, "CP1251"),
         TextReading::OtherPage},
        {"Catalan in CP850", inPage({"Vilafranca del Penedès"}, "CP850"), TextReading::OtherPage},
        {"Czech in CP852", inPage({"Jihočeský kraj", "České Budějovice"}, "CP852"), TextReading::OtherPage},
        {"Polish in CP852", inPage({"Łódź", "Gdańsk", "Wrocław"}, "CP852"), TextReading::OtherPage},
        {"German in CP850", inPage({"Müller", "Straße", "Köln"}, "CP850"), TextReading::OtherPage},
        {"French in CP1252", inPage({"Hôtel de la Prévôté", "Élodie Lefèvre"}, "CP1252"), TextReading::OtherPage},
        {"English framed in CP437", inPage({"┌──────────┐", "│ Café     │", "└──────────┘"}, "CP437"),
         TextReading::OtherPage},
        {"Chinese in GBK",
         {std::string(sample_pages::GBK_PHRASES[0]), std::string(sample_pages::GBK_PHRASES[3])},
         TextReading::OtherPage},
    };
    // Only the page is compared. The message names the whole reading, which tells apart cases that
    // share a description.
    for (const auto& c : cases)
        EXPECT_EQ(readingOf(evidenceOf(c.values)).page, c.reading)
            << c.what << ": " << readingName(readingOf(evidenceOf(c.values)));
}

// A table in the source page is recoded and one in the target page is left alone, however short.
// A mark naming the target page stops only text too short to tell the pages apart: a phrase of
// two words, or one name, reads clearly enough to be recoded whatever the marks say.
TEST(TextClassifier, RussianInTheSourcePageAloneIsRecoded)
{
    // Single words and scraps, for which a mark naming another page may prevent recoding; the
    // phrases further down must be recoded even then.
    const char* const words[] = {
        "да",    "нет",  "счёт",   "юрта", "эхо", "ящик", "съезд",   "щука",   "Ёлкин",
        "Фёдор", "д. 5", "кв. 12", "пр-т", "ООО", "№ 5",  "СИДОРОВ", "РОССИЯ", "ГОСУДАРСТВЕННЫЙ",
    };
    const char* const phrases[] = {
        "Москва",
        "Иванов И.И.",
        "г. Тула, ул. Мира",
        "ООО \"Ромашка\"",
        "ЗАО \"Вектор\"",
        "ООО \"СЕВЕРНЫЙ ВЕТЕР\"",
        "Санкт-Петербург",
        "Ростов-на-Дону",
        "счёт № 40702810",
        "Шевченко Юрий Фёдорович",
        "Эксплуатация разрешена",
        "Цена без учёта налога",
        "Щебёночное покрытие",
        "Хозяйственная постройка снесена",
        "Юридический адрес совпадает с фактическим",
    };
    // Runs one text through every combination of repetition, mark and direction, encoded once in
    // the source page and once in the target page. The phrase flag decides whether the source text
    // must be recoded against a contrary mark.
    const auto check = [](const char* text, bool phrase) {
        // Repeating a value adds evidence but no new letters; the decision must be the same for
        // one value as for fifty.
        for (int times : {1, 3, 50}) {
            for (unsigned char mark : {0x00, 0x26, 0x65, 0xC9, 0x57, 0x03}) {
                for (const bool dosToWindows : {true, false}) {
                    const std::vector<std::string> source = repeated(dosToWindows ? dos(text) : win(text), times);
                    const std::vector<std::string> target = repeated(dosToWindows ? win(text) : dos(text), times);
                    const NamedPage sourcePage = dosToWindows ? NamedPage::Cp866 : NamedPage::Cp1251;
                    // A mark speaks against recoding only when it names a definite page other than
                    // the source; None and Generic name none.
                    const bool markAgainst = pageOfMark(mark) != NamedPage::None
                                             && pageOfMark(mark) != NamedPage::Generic
                                             && pageOfMark(mark) != sourcePage;
                    const std::string what = std::string(text) + ", " + std::to_string(times) + " times, mark "
                                             + std::to_string(mark)
                                             + (dosToWindows ? ", DOS to Windows: " : ", Windows to DOS: ");
                    for (const NamedPage codePageFile : {NamedPage::None, sourcePage}) {
                        // The one combination without an expectation: a short word, a contrary
                        // mark and no code page file. When a code page file names the source page,
                        // even a short word must be recoded despite the mark.
                        if (markAgainst && codePageFile == NamedPage::None && !phrase)
                            continue;
                        const Reading reading = readingOf(evidenceOf(source));
                        EXPECT_TRUE(decideRecoding(reading, {mark, codePageFile}, dosToWindows).recode)
                            << what << "the source page's text read as " << readingName(reading);
                    }
                    // Checked without exceptions, for words and phrases and under each mark,
                    // including one that names the source page: recoding text already in the
                    // target page would garble it.
                    const Reading reading = readingOf(evidenceOf(target));
                    EXPECT_FALSE(decideRecoding(reading, {mark, NamedPage::None}, dosToWindows).recode)
                        << what << "the target page's text read as " << readingName(reading);
                }
            }
        }
    };
    for (const char* word : words)
        check(word, false);
    for (const char* phrase : phrases)
        check(phrase, true);
}

// KOI8-R's capitals are CP1251's small letters: a short text that reads as either is not
// recoded to DOS, and names why; the same words in CP1251 are.
TEST(TextClassifier, KoiCapitalsThatReadAsCp1251AreNotRecodedToDos)
{
    // НОС in KOI8-R is the bytes 0xEE 0xEF 0xF3, which CP1251 reads as the small letters "опу".
    for (const char* word : {"ВРЕМЯ", "ДЕНЬ", "МИР", "ДОМ", "НОС"}) {
        const Reading koi = readingOf(evidenceOf({page_text::encoded(word, "KOI8_R")}));
        const RecodeDecision decision = decideRecoding(koi, {}, false);
        EXPECT_FALSE(decision.recode) << word << ": " << readingName(koi);
        // The reason is compared word for word, so rewording the message means changing it here
        // too. It says there is too little text to tell CP1251 from KOI8-R.
        EXPECT_EQ(decision.reason, "текста мало, чтобы отличить CP1251 от KOI8-R") << word;
        // The counterpart: the same word really in CP1251 must still be recoded, so that caution
        // about KOI8-R does not block every short text.
        EXPECT_TRUE(decideRecoding(readingOf(evidenceOf({win(word)})), {}, false).recode) << word;
    }
}
