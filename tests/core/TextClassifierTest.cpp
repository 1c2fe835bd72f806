/*
 * Checks how the text classifier counts bytes by class and which code page it reads from the
 * counts. A plain model, countsOf with classOf, works out the expected counts one byte at a time,
 * and two tests compare it with what addText gathers from seeded random bytes. The other two
 * encode Russian text in CP866 or CP1251, gather it with evidenceOf and pass the evidence with a
 * language mark to readingOf. Evidence adds up over the values of a table, so a reading is for the
 * table as a whole and not for one value.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "RussianText.h"
#include "TextClassifier.h"

using russian_text::dos;
using russian_text::win;

namespace {

using ClassCounts = std::array<std::uint64_t, BYTE_CLASSES>;

// The class of a byte from 0x80 up as ByteClass describes it, runs aside.
ByteClass classOf(unsigned char byte)
{
    // These are tested first because the next test would take them all as DosOnly. They are
    // letters in CP866 but mostly signs in CP1251: 0x85 is a capital letter in the one and an
    // ellipsis in the other.
    if (byte == 0x84 || byte == 0x85 || (byte >= 0x90 && byte <= 0x97) || byte == 0xA0 || byte == 0xA8 || byte == 0xAB)
        return ByteClass::SignLike;
    // There is no lower bound here, so an ASCII byte would come out as DosOnly. countsOf skips
    // those before it calls.
    if (byte < 0xB0)
        return ByteClass::DosOnly;
    if (byte < 0xC0)
        return ByteClass::Graphic;
    // CP1251 has its capitals from 0xC0 to 0xDF, where CP866 has line-drawing characters. A byte
    // here can therefore speak for either page, which is why runs are looked at separately in
    // countsOf.
    if (byte < 0xE0)
        return ByteClass::WinCapital;
    // Both pages have small letters from 0xE0 to 0xEF, though different ones, and 0xF0 and 0xF1
    // are letters in both as well.
    if (byte < 0xF2)
        return ByteClass::SharedSmall;
    return byte < 0xF8 ? ByteClass::WinTCh : ByteClass::WinShYa;
}

// The counts, read byte by byte.
ClassCounts countsOf(const std::vector<std::string>& values)
{
    ClassCounts counts{};
    for (const std::string& value : values) {
        for (std::size_t at = 0; at < value.size(); ++at) {
            const auto byte = static_cast<unsigned char>(value[at]);
            if (byte < 0x80)
                continue;
            ByteClass byteClass = classOf(byte);
            // The third and later bytes of a run count as a drawn line, while the first two stay
            // capitals: five 0xC4 in a row give 2 WinCapital and 3 DrawnLine. 0xCE is left out
            // because it is the CP1251 letter О, and the company form "ООО" would otherwise look
            // like a line. The test on at also keeps a run from reaching back into the value
            // before.
            if (byteClass == ByteClass::WinCapital && byte != 0xCE && at >= 2 && value[at - 1] == value[at]
                && value[at - 2] == value[at])
                byteClass = ByteClass::DrawnLine;
            ++counts[static_cast<int>(byteClass)];
        }
    }
    return counts;
}

ClassCounts countsAdded(const TextEvidence& evidence)
{
    ClassCounts counts{};
    // This relies on the classes being numbered from 0 without gaps, as the index is cast straight
    // to ByteClass.
    for (int c = 0; c < BYTE_CLASSES; ++c)
        counts[c] = bytesIn(evidence, static_cast<ByteClass>(c));
    return counts;
}

// The evidence starts from zero and every value is added to the same object, one call each, so a
// run cannot span two values.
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
    // Neighbours on both sides of a class edge are here, such as 0xAF and 0xB0 or 0xDF and 0xE0,
    // and so are 0xCD and 0xCF around the excepted 0xCE.
    static const unsigned char POOL[] = {' ',  'a',  '0',  0x7F, 0x80, 0x83, 0x84, 0x85, 0x86, 0x8F, 0x90, 0x97,
                                         0x98, 0x9F, 0xA0, 0xA1, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAF, 0xB0,
                                         0xBF, 0xC0, 0xC4, 0xCD, 0xCE, 0xCF, 0xDF, 0xE0, 0xEF, 0xF0, 0xF1, 0xF2,
                                         0xF7, 0xF8, 0xFF};
    std::string bytes;
    while (bytes.size() < length) {
        const auto byte = static_cast<char>(POOL[random() % std::size(POOL)]);
        // About one draw in four may give a run of 1 to 5 equal bytes, long enough to reach
        // DrawnLine. The minimum cuts the last run so that the result has exactly the length asked
        // for.
        bytes.append(std::min<std::size_t>(length - bytes.size(), random() % 4 == 0 ? 1 + random() % 5 : 1), byte);
    }
    return bytes;
}

std::vector<std::string> repeated(const std::string& value, int times) { return std::vector<std::string>(times, value); }

// The left list is taken by value, so joining leaves the caller's list as it was.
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
    // The fixed seed gives the same bytes on every run, so a failing length and place can be
    // reproduced.
    std::mt19937 random(1);
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t place = 0; place < 4; ++place) {
            const std::string value = someBytes(random, length);
            // The padding is a capital-range byte on purpose. If the value starts with 0xCD and
            // two padding bytes were looked at, that byte would turn from WinCapital into
            // DrawnLine and the counts would differ.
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
    // The odd length leaves a remainder behind blocks of any even size, so the tail of a long text
    // is covered too.
    const std::vector<std::string> longText = {someBytes(random, 100'003)};
    EXPECT_EQ(countsAdded(evidenceOf(longText)), countsOf(longText));

    // Lengths run from 0 to 39, so empty values and ones shorter than a block are mixed in while
    // the total grows to nearly 200,000 bytes.
    std::vector<std::string> values;
    for (int i = 0; i < 10'000; ++i)
        values.push_back(someBytes(random, random() % 40));
    EXPECT_EQ(countsAdded(evidenceOf(values)), countsOf(values));

    // Long stretches of one byte put the whole load on few counters. The model gives 5000 DosOnly,
    // then 2 WinCapital and 4998 DrawnLine.
    std::vector<std::string> memo = {std::string(5000, '\x80') + std::string(5000, '\xC4')};
    EXPECT_EQ(countsAdded(evidenceOf(memo)), countsOf(memo));
}

TEST(TextClassifier, ReadingsOfTables)
{
    const std::vector<std::string> frame = {
        dos("┌──────────────┬──────────┐"), dos("│ Иванов И.И.  │ 12       │"), dos("├──────────────┼──────────┤"),
        dos("│ Петрова М.С. │ 7        │"), dos("└──────────────┴──────────┘"),
    };
    const std::vector<std::string> dosNames = {dos("Иванов Иван Иванович"), dos("Петрова Мария Сергеевна"),
                                               dos("Сидоренко Пётр"), dos("Кузнецов О.В.")};
    const std::vector<std::string> winNames = {win("Иванов Иван Иванович"), win("Петрова Мария Сергеевна"),
                                               win("Сидоренко Пётр"), win("Кузнецов О.В.")};
    // The mark helps where the text is weak and does not overrule strong text. The word "да" in
    // CP866 is Undecided without a mark, Cp866 with 0x65 and again Undecided with 0xC9, while a
    // full name keeps its page against a contrary mark. Mixed tables are Undecided at one foreign
    // value in ten, even with a mark for the larger part, but one in 200 is tolerated.
    const struct {
        const char* what;
        std::vector<std::string> values;
        unsigned char mark;
        TextReading reading;
    } cases[] = {
        {"no value", {}, 0x65, TextReading::AsciiOnly},
        {"empty values", {"", ""}, 0xC9, TextReading::AsciiOnly},
        {"ASCII only, marked CP866", {"Smith J.", "12345", "N/A", "e-mail: info@example.ru"}, 0x65, TextReading::AsciiOnly},

        {"one short word", {dos("да")}, 0, TextReading::Undecided},
        {"one short word, marked", {dos("да")}, 0x65, TextReading::Cp866},
        {"one short word, marked the other page", {dos("да")}, 0xC9, TextReading::Undecided},
        {"one address", {win("ул. Ленина")}, 0, TextReading::Undecided},
        {"one address, marked", {win("ул. Ленина")}, 0xC9, TextReading::Cp1251},
        {"one address, marked CP866", {win("ул. Ленина")}, 0x26, TextReading::Undecided},
        {"one address, marked another page", {win("ул. Ленина")}, 0x57, TextReading::Undecided},
        {"one company", {win("ООО «Ромашка»")}, 0, TextReading::Undecided},
        {"one company, marked", {win("ООО «Ромашка»")}, 0xC9, TextReading::Cp1251},

        {"a name", {dos("Иванов Иван Иванович")}, 0, TextReading::Cp866},
        {"a name", {win("Иванов Иван Иванович")}, 0, TextReading::Cp1251},
        {"a name in capitals", {dos("ИВАНОВ ИВАН ИВАНОВИЧ")}, 0, TextReading::Cp866},
        {"a name in capitals", {win("ИВАНОВ ИВАН ИВАНОВИЧ")}, 0, TextReading::Cp1251},
        {"a name, the mark naming the other page", {dos("Иванов Иван Иванович")}, 0xC9, TextReading::Cp866},
        {"a name, the mark naming the other page", {win("Иванов Иван Иванович")}, 0x26, TextReading::Cp1251},
        {"names", dosNames, 0, TextReading::Cp866},
        {"names", winNames, 0, TextReading::Cp1251},
        {"addresses", {dos("г. Москва, ул. Тверская, д. 7, кв. 12"), dos("123456, пр-т Мира, д. 5")}, 0, TextReading::Cp866},
        {"addresses", {win("г. Москва, ул. Тверская, д. 7, кв. 12"), win("123456, пр-т Мира, д. 5")}, 0, TextReading::Cp1251},
        {"companies", {dos("ООО \"Ромашка\""), dos("ЗАО \"Вектор\""), dos("ИП Сидоров")}, 0, TextReading::Cp866},
        {"companies", {win("ООО «Ромашка»"), win("ЗАО «Вектор»"), win("ИП Сидоров")}, 0, TextReading::Cp1251},
        {"typographic signs", {win("Договор № 15 – «Поставка» — на 1 год…"), win("“Сведения” о собственнике")}, 0, TextReading::Cp1251},
        {"digits and Latin", {dos("ИНН 7701234567, КПП 770101001"), dos("модель ABC-200, сер. № 004512, тел. 123-45-67")}, 0, TextReading::Cp866},
        {"digits and Latin", {win("ИНН 7701234567, КПП 770101001"), win("модель ABC-200, сер. № 004512, тел. 123-45-67")}, 0, TextReading::Cp1251},

        {"a frame around names", frame, 0, TextReading::Cp866},
        {"a frame alone", {frame[0], dos("│              │          │"), frame[4]}, 0, TextReading::Undecided},
        {"lines alone", repeated(dos("└──────┘"), 10), 0xC9, TextReading::Undecided},
        {"lines between names", {dos("════════════"), dos("Иванов Иван"), dos("────────────"), dos("Петров Пётр")}, 0, TextReading::Cp866},
        {"signs of CP866", {dos("√ принят"), dos("■ отказ"), dos("№ 5, 25°")}, 0, TextReading::Cp866},

        {"CP866 letters CP1251 reads as letters too", {dos("тут шуршу")}, 0xC9, TextReading::Undecided},
        {"the same word many times", repeated(dos("счёт"), 100), 0xC9, TextReading::Undecided},
        {"CP1251 letters CP866 reads as letters too", {win("дом банк закон")}, 0xC9, TextReading::Undecided},

        {"half and half", {dosNames[0], winNames[1], dosNames[2], winNames[3]}, 0, TextReading::Undecided},
        {"one value in ten the other page", repeated(dosNames[1], 9) + std::vector{winNames[0]}, 0x65, TextReading::Undecided},
        {"one value in ten the other page", repeated(winNames[1], 9) + std::vector{dosNames[0]}, 0xC9, TextReading::Undecided},
        {"one value in 200 the other page", repeated(dosNames[1], 199) + std::vector{winNames[0]}, 0, TextReading::Cp866},
        {"one value in 200 the other page", repeated(winNames[1], 199) + std::vector{dosNames[0]}, 0, TextReading::Cp1251},
    };
    // The mark is turned into an int because an unsigned char would be printed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(readingOf(evidenceOf(c.values), c.mark), c.reading) << c.what << ", mark " << int{c.mark};
}

// Whatever its mark, a table in one page is never read as the other, however short.
TEST(TextClassifier, NeverTheOtherPage)
{
    const char* const texts[] = {
        "да", "нет", "тут", "счёт", "шуршу", "юрта", "эхо", "ящик", "съезд", "щука", "ёж", "Ёлкин", "Фёдор",
        "ул.", "д. 5", "кв. 12", "пр-т", "ООО", "ЗАО «Вектор»", "№ 5", "Иванов И.И.", "СИДОРОВ", "РОССИЯ",
        "ГОСУДАРСТВЕННЫЙ", "ООО «СЕВЕРНЫЙ ВЕТЕР»", "Санкт-Петербург", "Ростов-на-Дону", "счёт № 40702810",
        "Шевченко Юрий Фёдорович", "Эксплуатация разрешена", "Цена без учёта налога", "Щебёночное покрытие",
        "Хозяйственная постройка снесена", "Юридический адрес совпадает с фактическим",
    };
    for (const char* text : texts) {
        for (int times : {1, 3, 50}) {
            // The marks cover no mark, two for CP866, one for CP1251 and one for another page, so
            // a misleading mark is tried on every text.
            for (unsigned char mark : {0x00, 0x26, 0x65, 0xC9, 0x57}) {
                // Undecided passes as well as the right page. The wrong page is what must not come
                // out, since recoding on that reading would garble the text.
                EXPECT_NE(readingOf(evidenceOf(repeated(dos(text), times)), mark), TextReading::Cp1251)
                    << text << " in CP866, " << times << " times, mark " << int{mark};
                EXPECT_NE(readingOf(evidenceOf(repeated(win(text), times)), mark), TextReading::Cp866)
                    << text << " in CP1251, " << times << " times, mark " << int{mark};
            }
        }
    }
}
