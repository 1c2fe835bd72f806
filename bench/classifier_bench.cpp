// How well and how fast the text classifier tells CP866 tables from CP1251 tables, run by hand:
//
//   classifier_bench [TABLES_PER_CLASS]
//
// Generates tables from varied Russian material (sentences, names, addresses, organisations,
// notes with digits and Latin, some tables in capitals, some with pseudographics), writes each
// in both code pages, and prints for each size class how often a table in one page is reported
// as the other (must be 0), how often it is recognised as its own page, and what comes of mixed
// tables; then the speed of addText on Cyrillic text, in short fields and in long ones.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RussianText.h"
#include "TextClassifier.h"

namespace {

const char* const SURNAMES[] = {
    "Иванов", "Петрова", "Сидоренко", "Кузнецов", "Смирнова", "Попов", "Васильева", "Соколов", "Михайлова",
    "Новиков", "Фёдоров", "Морозова", "Волков", "Алексеева", "Лебедев", "Семёнова", "Егоров", "Павлова",
    "Козлов", "Степанова", "Николаев", "Орлова", "Андреев", "Макарова", "Захаров", "Зайцева", "Соловьёв",
    "Борисова", "Яковлев", "Григорьева", "Романов", "Воробьёва", "Сергеев", "Кузьмина", "Фролов", "Александрова",
    "Дмитриев", "Королёва", "Гусев", "Киселёва", "Ильин", "Максимова", "Поляков", "Сорокина", "Виноградов",
    "Ковалёва", "Белов", "Медведева", "Антонов", "Тарасова", "Жуков", "Баранова", "Филиппов", "Комарова",
    "Давыдов", "Беляева", "Герасимов", "Богданова", "Осипов", "Сидорова", "Матвеев", "Титова", "Марков",
    "Миронова", "Крылов", "Куликова", "Абрамов", "Шестакова", "Щербаков", "Юдина", "Цветков", "Чернова",
    "Хохлов", "Эйхман", "Шубин", "Щукина", "Ющенко", "Цыганков", "Быстрова", "Жданов",
};
const char* const FIRST_NAMES[] = {
    "Александр", "Мария", "Сергей", "Елена", "Дмитрий", "Ольга", "Андрей", "Татьяна", "Алексей", "Наталья",
    "Михаил", "Ирина", "Николай", "Светлана", "Владимир", "Юлия", "Пётр", "Анна", "Игорь", "Людмила",
    "Евгений", "Галина", "Юрий", "Екатерина", "Фёдор", "Надежда", "Вячеслав", "Любовь", "Григорий", "Зоя",
    "Эдуард", "Жанна", "Харитон", "Ульяна", "Тимофей", "Яна", "Степан", "Щедрана", "Цезарь", "Эльвира",
};
const char* const PATRONYMICS[] = {
    "Иванович", "Петровна", "Сергеевич", "Александровна", "Дмитриевич", "Николаевна", "Андреевич",
    "Владимировна", "Михайлович", "Юрьевна", "Алексеевич", "Викторовна", "Фёдорович", "Григорьевна",
    "Евгеньевич", "Борисовна", "Степанович", "Ильинична", "Яковлевич", "Эдуардовна",
};
const char* const CITIES[] = {
    "Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань", "Нижний Новгород", "Челябинск",
    "Самара", "Омск", "Ростов-на-Дону", "Уфа", "Красноярск", "Пермь", "Воронеж", "Волгоград", "Тюмень",
    "Ижевск", "Барнаул", "Ульяновск", "Иркутск", "Хабаровск", "Ярославль", "Владивосток", "Махачкала",
    "Томск", "Оренбург", "Кемерово", "Рязань", "Астрахань", "Пенза", "Липецк", "Тула", "Киров", "Чебоксары",
};
const char* const STREETS[] = {
    "Ленина", "Мира", "Советская", "Садовая", "Школьная", "Центральная", "Молодёжная", "Лесная", "Новая",
    "Набережная", "Гагарина", "Пушкина", "Кирова", "Заводская", "Строителей", "Октябрьская", "Первомайская",
    "Комсомольская", "Полевая", "Зелёная", "Юбилейная", "Чапаева", "Жукова", "Цветочная", "Фрунзе",
    "Шевченко", "Энгельса", "Щорса", "Горького", "Маяковского", "Тверская", "Профсоюзная",
};
const char* const STREET_KINDS[] = {"ул.", "пр-т", "пер.", "б-р", "наб.", "ш.", "пл.", "улица", "проспект"};
const char* const ORGANISATIONS[] = {
    "Ромашка", "Вектор", "Стройинвест", "Техносервис", "Альфа-Трейд", "Северный ветер", "Уралмаш",
    "Сибирская нефть", "Гарант", "Прогресс", "Дальтранс", "Жилкомсервис", "Хлебозавод № 3", "Электрон",
    "Энергосбыт", "Цемент", "Фармация", "Шинный завод", "Юнона", "Партнёр", "Агрокомплекс", "Медтехника",
};
const char* const ORGANISATION_KINDS[] = {"ООО", "ЗАО", "ОАО", "ПАО", "ИП", "ГУП", "МУП", "АО", "ТОО"};
const char* const SENTENCES[] = {
    "Договор поставки заключён на один год с правом продления",
    "Оплата произведена в полном объёме, претензий нет",
    "Товар получен на складе, накладная подписана",
    "Требуется ремонт крыши и замена окон в подъезде",
    "Абонент просит перенести срок поверки счётчика",
    "Справка выдана для предъявления по месту требования",
    "Заявка принята, исполнитель назначен, срок три дня",
    "Участок граничит с лесом и ручьём с северной стороны",
    "Здание кирпичное, пятиэтажное, построено после войны",
    "Вызов отменён по просьбе заявителя",
    "Необходимо уточнить реквизиты банка получателя",
    "Сдача объекта перенесена на следующий квартал",
    "Въезд грузового транспорта ограничен с восьми до двадцати часов",
    "Щебёночное покрытие, ширина проезжей части шесть метров",
    "Подъезд к дому затруднён в период распутицы",
    "Жилой фонд передан в муниципальную собственность",
    "Сведения о собственнике отсутствуют",
    "Ученик переведён в другую школу в связи с переездом семьи",
    "Объявлен выговор за нарушение трудовой дисциплины",
    "Чердачное помещение используется как склад",
    "Хозяйственная постройка снесена, фундамент сохранился",
    "Эксплуатация разрешена после устранения замечаний",
    "Юридический адрес совпадает с фактическим",
    "Фактическая численность работников сорок семь человек",
    "Цена указана без учёта налога на добавленную стоимость",
    "Шлагбаум установлен по решению общего собрания жильцов",
    "Яблоневый сад площадью два гектара",
};
const char* const NOTES[] = {
    "ИНН 7701234567, КПП 770101001",
    "тел. +7 (495) 123-45-67, доб. 12",
    "e-mail: info@example.ru",
    "модель ABC-200, сер. № 004512",
    "счёт № 40702810900000012345 в ПАО Сбербанк",
    "Windows XP SP3, 512 МБ ОЗУ",
    "арт. 12-345/Б, 10 шт.",
    "т/с КАМАЗ-5320, гос. № А123ВС 77",
    "пл. 54,3 кв. м, эт. 3/9",
    "р/с 40817810 и к/с 30101810",
    "до 31.12.2005 г.",
    "с 8:00 до 17:00, обед 12-13",
    "GPS 55.7558, 37.6173",
    "кад. № 50:21:0110102:345",
};
const char* const STATUSES[] = {"да", "нет", "оплачен", "новый", "закрыт", "в работе", "брак", "норма", "отказ", "принят"};

const char* pick(std::mt19937& random, const auto& list)
{
    return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
}

int number(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Capitals, as many old tables write everything.
std::string capitals(const std::string& utf8)
{
    std::string result;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        char32_t c = russian_text::nextCharacter(utf8, at);
        if (c >= U'а' && c <= U'я')
            c -= 0x20;
        else if (c == U'ё')
            c = U'Ё';
        else if (c >= 'a' && c <= 'z')
            c -= 0x20;
        else {
            result.append(utf8, start, at - start);
            continue;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

enum class Kind { Names, Addresses, Organisations, Sentences, Notes, Statuses, Rows, Framed, COUNT };
const char* const KIND_NAMES[] = {"names", "addresses", "organisations", "sentences", "notes", "statuses", "rows", "framed"};

std::string person(std::mt19937& random)
{
    switch (number(random, 0, 3)) {
    case 0: return std::string(pick(random, SURNAMES)) + " " + pick(random, FIRST_NAMES) + " " + pick(random, PATRONYMICS);
    case 1: {
        const std::string first = pick(random, FIRST_NAMES);
        const std::string middle = pick(random, PATRONYMICS);
        return std::string(pick(random, SURNAMES)) + " " + first.substr(0, first[0] & 0x80 ? 2 : 1) + "."
            + middle.substr(0, 2) + ".";
    }
    case 2: return pick(random, SURNAMES);
    default: return std::string(pick(random, FIRST_NAMES)) + " " + pick(random, SURNAMES);
    }
}

std::string address(std::mt19937& random)
{
    std::string text;
    if (number(random, 0, 2) == 0)
        text += std::to_string(number(random, 100000, 699999)) + ", ";
    if (number(random, 0, 1) == 0)
        text += std::string("г. ") + pick(random, CITIES) + ", ";
    text += std::string(pick(random, STREET_KINDS)) + " " + pick(random, STREETS) + ", д. " + std::to_string(number(random, 1, 150));
    if (number(random, 0, 3) == 0)
        text += ", корп. " + std::to_string(number(random, 1, 5));
    if (number(random, 0, 1) == 0)
        text += ", кв. " + std::to_string(number(random, 1, 300));
    return text;
}

// CP866 has no « »: its text gets ASCII quotes from the encoder.
std::string organisation(std::mt19937& random)
{
    return std::string(pick(random, ORGANISATION_KINDS)) + " «" + pick(random, ORGANISATIONS) + "»";
}

std::string frameRow(std::mt19937& random)
{
    switch (number(random, 0, 3)) {
    case 0: return "┌──────────────┬──────────┐";
    case 1: return "├──────────────┼──────────┤";
    case 2: return "└──────────────┴──────────┘";
    default: return "│ " + std::string(pick(random, SURNAMES)) + " │ " + std::to_string(number(random, 1, 999)) + " │";
    }
}

// One value of the kind, in UTF-8.
std::string value(std::mt19937& random, Kind kind, bool longValues)
{
    std::string text;
    const int parts = longValues ? number(random, 2, 5) : 1;
    for (int part = 0; part < parts; ++part) {
        if (part > 0)
            text += longValues && kind == Kind::Sentences ? ". " : "; ";
        switch (kind) {
        case Kind::Names: text += person(random); break;
        case Kind::Addresses: text += address(random); break;
        case Kind::Organisations: text += organisation(random); break;
        case Kind::Sentences: text += pick(random, SENTENCES); break;
        case Kind::Notes: text += pick(random, NOTES); break;
        case Kind::Statuses: text += pick(random, STATUSES); break;
        case Kind::Rows:
            text += person(random) + " | " + address(random) + " | " + pick(random, NOTES);
            break;
        case Kind::Framed: text += number(random, 0, 2) == 0 ? frameRow(random) : person(random); break;
        case Kind::COUNT: break;
        }
    }
    return text;
}

struct Table {
    Kind kind;
    bool capitalsOnly;
    std::vector<std::string> values;  // UTF-8
};

Table table(std::mt19937& random, int size, bool framed = true)
{
    Table t;
    t.kind = static_cast<Kind>(number(random, 0, static_cast<int>(Kind::COUNT) - (framed ? 1 : 2)));
    t.capitalsOnly = number(random, 0, 3) == 0;
    const bool longValues = number(random, 0, 2) == 0;
    for (int i = 0; i < size; ++i) {
        std::string text = value(random, t.kind, longValues);
        t.values.push_back(t.capitalsOnly ? capitals(text) : text);
    }
    return t;
}

bool framedIn1251(const Table& t) { return t.kind == Kind::Framed; }  // CP1251 has no pseudographics

// The reading of the values, each in CP866 where dos[i] says so and in CP1251 elsewhere.
TextReading readingOf(const Table& t, const std::vector<bool>& dos, unsigned char mark)
{
    TextEvidence evidence{};
    for (std::size_t i = 0; i < t.values.size(); ++i) {
        const std::string bytes = russian_text::encoded(t.values[i], dos[i]);
        addText(evidence, bytes.data(), bytes.size());
    }
    return readingOf(evidence, mark);
}

struct Tally {
    int tables = 0;
    int asOwn = 0;
    int asOther = 0;
    int undecided = 0;
    void add(TextReading reading, TextReading own)
    {
        ++tables;
        if (reading == own)
            ++asOwn;
        else if (reading == TextReading::Undecided || reading == TextReading::AsciiOnly)
            ++undecided;
        else
            ++asOther;
    }
};

double percent(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

const char* readingName(TextReading reading)
{
    switch (reading) {
    case TextReading::AsciiOnly: return "ascii";
    case TextReading::Cp866: return "866";
    case TextReading::Cp1251: return "1251";
    case TextReading::Undecided: return "undecided";
    }
    return "?";
}

struct SizeClass {
    const char* name;
    int low;
    int high;
};
constexpr SizeClass SIZES[] = {{"1 value", 1, 1},          {"2-3 values", 2, 3},       {"4-10 values", 4, 10},
                               {"11-100 values", 11, 100}, {"101-1000 values", 101, 1000}, {"1001-5000 values", 1001, 5000}};

void accuracy(int tablesPerClass)
{
    std::mt19937 random(20240607);
    std::printf("Pure tables, no mark (%d a size class and page; 'other' must be 0):\n", tablesPerClass);
    std::printf("  %-17s %8s %8s %9s   %8s %8s %9s   %s\n", "size", "866 own", "866>1251", "866 undec", "1251 own",
                "1251>866", "1251 und", "marked: own 866, own 1251");
    Tally totalDos, totalWin;
    std::vector<std::string> misread, unread;
    for (const SizeClass& size : SIZES) {
        Tally dos, win, dosMarked, winMarked;
        for (int n = 0; n < tablesPerClass; ++n) {
            const Table t = table(random, number(random, size.low, size.high));
            const std::vector<bool> allDos(t.values.size(), true), allWin(t.values.size(), false);
            const TextReading asDos = readingOf(t, allDos, 0);
            dos.add(asDos, TextReading::Cp866);
            dosMarked.add(readingOf(t, allDos, 0x65), TextReading::Cp866);
            // A CP866 table marked as CP1251 (or a CP1251 table marked CP866) must not be misread either.
            if (readingOf(t, allDos, 0xC9) == TextReading::Cp1251)
                ++dos.asOther;
            if (asDos == TextReading::Cp1251)
                misread.push_back("866 " + std::string(KIND_NAMES[static_cast<int>(t.kind)]) + ": " + t.values[0]);
            if (asDos == TextReading::Undecided && size.low >= 4 && unread.size() < 10)
                unread.push_back("866 " + std::to_string(t.values.size()) + " " + KIND_NAMES[static_cast<int>(t.kind)] + ": " + t.values[0] + " / " + t.values.back());
            if (!framedIn1251(t)) {
                const TextReading asWin = readingOf(t, allWin, 0);
                win.add(asWin, TextReading::Cp1251);
                winMarked.add(readingOf(t, allWin, 0xC9), TextReading::Cp1251);
                if (readingOf(t, allWin, 0x26) == TextReading::Cp866)
                    ++win.asOther;
                if (asWin == TextReading::Undecided && size.low >= 4 && unread.size() < 10)
                    unread.push_back("1251 " + std::to_string(t.values.size()) + " " + KIND_NAMES[static_cast<int>(t.kind)] + ": " + t.values[0] + " / " + t.values.back());
                if (asWin == TextReading::Cp866)
                    misread.push_back("1251 " + std::string(KIND_NAMES[static_cast<int>(t.kind)]) + ": " + t.values[0]);
            }
        }
        std::printf("  %-17s %7.1f%% %8d %8.1f%%   %7.1f%% %8d %8.1f%%   %5.1f%% %5.1f%%\n", size.name,
                    percent(dos.asOwn, dos.tables), dos.asOther, percent(dos.undecided, dos.tables),
                    percent(win.asOwn, win.tables), win.asOther, percent(win.undecided, win.tables),
                    percent(dosMarked.asOwn, dosMarked.tables), percent(winMarked.asOwn, winMarked.tables));
        totalDos.asOther += dos.asOther;
        totalWin.asOther += win.asOther;
    }
    std::printf("  tables reported as the other page: %d (866 as 1251), %d (1251 as 866)\n", totalDos.asOther,
                totalWin.asOther);
    for (std::size_t i = 0; i < misread.size() && i < 20; ++i)
        std::printf("    misread %s\n", misread[i].c_str());
    for (const std::string& example : unread)
        std::printf("    undecided with 4 values or more: %s\n", example.c_str());
}

// Tables whose values are in CP866 with the given share, the others in CP1251.
void mixed(int tablesPerClass)
{
    std::mt19937 random(7);
    constexpr double DOS_SHARES[] = {0.5, 0.8, 0.9, 0.95, 0.98, 0.995, 0.2, 0.1, 0.05, 0.02, 0.005};
    std::printf("\nMixed tables of 20-2000 values (%d each), no mark: readings in %%\n", tablesPerClass);
    std::printf("  %-14s %8s %8s %10s\n", "values in 866", "866", "1251", "undecided");
    for (double share : DOS_SHARES) {
        int counts[4] = {};
        for (int n = 0; n < tablesPerClass; ++n) {
            const Table t = table(random, number(random, 20, 2000), false);
            std::vector<bool> dos(t.values.size());
            for (std::size_t i = 0; i < dos.size(); ++i)
                dos[i] = std::uniform_real_distribution<double>(0, 1)(random) < share;
            ++counts[static_cast<int>(readingOf(t, dos, 0))];
        }
        std::printf("  %13.1f%% %7.1f%% %7.1f%% %9.1f%%\n", 100 * share,
                    percent(counts[static_cast<int>(TextReading::Cp866)], tablesPerClass),
                    percent(counts[static_cast<int>(TextReading::Cp1251)], tablesPerClass),
                    percent(counts[static_cast<int>(TextReading::Undecided)] + counts[0], tablesPerClass));
    }
}

// Values one after another in one buffer, as the fields of records stand in a table.
struct Values {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset and length
};

double bestSeconds(const Values& values, TextEvidence& evidence)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        evidence = TextEvidence{};
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [offset, length] : values.spans)
            addText(evidence, values.bytes.data() + offset, length);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void speed()
{
    std::mt19937 random(99);
    std::printf("\naddText speed, best of 5 runs over 100 MB of values standing one after another:\n");
    const struct {
        const char* what;
        bool longValues;
        bool padded;  // to fields of 40, 80 and 30 bytes
    } cases[] = {
        {"short values (names, addresses), unpadded", false, false},
        {"long values (several sentences), unpadded", true, false},
        {"fields of 40, 80 and 30 bytes, blank-padded", false, true},
    };
    for (const auto& c : cases) {
        for (bool dos : {true, false}) {
            Values values;
            std::size_t high = 0;
            for (int field = 0; values.bytes.size() < 100'000'000; ++field) {
                const Kind kind = c.longValues ? Kind::Sentences : static_cast<Kind>(number(random, 0, 2));
                std::string v = russian_text::encoded(value(random, kind, c.longValues), dos);
                if (c.padded) {
                    constexpr std::size_t WIDTHS[] = {40, 80, 30};
                    v.resize(WIDTHS[field % 3], ' ');
                }
                high += static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](char ch) { return ch & 0x80; }));
                values.spans.emplace_back(values.bytes.size(), v.size());
                values.bytes += v;
            }
            TextEvidence evidence{};
            const double seconds = bestSeconds(values, evidence);
            const auto bytes = static_cast<double>(values.bytes.size());
            std::printf("  %-45s %-4s %5.2f GB/s (%.0f bytes a value, %.0f%% of bytes Cyrillic; read as %s)\n",
                        c.what, dos ? "866" : "1251", bytes / seconds / 1e9,
                        bytes / static_cast<double>(values.spans.size()), 100.0 * static_cast<double>(high) / bytes,
                        readingName(readingOf(evidence, 0)));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int tablesPerClass = argc > 1 ? std::atoi(argv[1]) : 2000;
    accuracy(tablesPerClass);
    mixed(tablesPerClass / 10 > 0 ? tablesPerClass / 10 : 1);
    speed();
    return 0;
}
