// How well and how fast the text classifier reads tables, run by hand:
//
//   classifier_bench [TABLES_PER_CLASS]
//
// Generates tables of Russian text in CP866, CP1251, UTF-8, KOI8-R and ISO-8859-5, and of other
// languages in their pages (SampleTables.h), in six size classes; prints how each source reads,
// how often decideRecoding recodes it in each direction under each mark, the faults with
// examples, what comes of tables with both Russian pages in them, the speed of addText and the
// cost of readingOf; and, where uchardet is installed, how often it names the page and how fast.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iconv.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if QUORVEX_HAVE_UCHARDET
#include <uchardet.h>
#endif

#include "recode/RecodeDecision.h"
#include "SampleTables.h"
#include "text/classifier/TextClassifier.h"
#include "text/classifier/ValueReading.h"

namespace {

using namespace sample_tables;
namespace phrases = sample_phrases;

// ---------------------------------------------------------------------------------------------
// uchardet, or nothing where it is not installed

#if QUORVEX_HAVE_UCHARDET
constexpr bool UCHARDET = true;
// Wraps one uchardet handle that is reused for text after text. The handle keeps state between
// calls, so a detector must not be shared by threads; measure makes its own for each source.
class CharsetDetector {
public:
    std::string charsetOf(std::string_view text)
    {
        // Clears what the previous text left behind; without it, the answer would depend on
        // earlier tables.
        uchardet_reset(handle_.get());
        uchardet_handle_data(handle_.get(), text.data(), text.size());
        // Marks the end of the text, which lets uchardet settle on an answer. It has to come
        // before the charset is asked for.
        uchardet_data_end(handle_.get());
        // The returned pointer belongs to the handle, and making a std::string of it keeps the
        // answer past the next reset. An empty name means that uchardet found none.
        return uchardet_get_charset(handle_.get());
    }

private:
    std::unique_ptr<uchardet, decltype(&uchardet_delete)> handle_{uchardet_new(), uchardet_delete};
};
#else
// Callers test this constant with a plain if, not the preprocessor, so their uchardet branches are
// compiled in both builds.
constexpr bool UCHARDET = false;
// Has the same interface as the real detector, so the code that calls it still compiles. Its empty
// answer is not counted, as noteUchardet returns first.
class CharsetDetector {
public:
    std::string charsetOf(std::string_view) { return {}; }
};
#endif

// ---------------------------------------------------------------------------------------------
// What is measured

enum class Expect {
    Recode,  // Russian in the source page: must be recoded whatever its size
    Keep,    // must be left as it is once the table has 4 values or more
    Free,    // no rule (Ukrainian beside the source page): shown, not counted
};

// One row of the tables printed: a language written in one page, with what is expected of it in
// each direction. The language is only pointed to, so it must outlive the source.
struct Source {
    const char* name;
    const Language* language;
    std::string_view page;
    Expect dosToWindows;
    Expect windowsToDos;
    std::vector<std::string_view> uchardetNames;  // the answers that name the page; none it knows
};

// The three empty lists are what isRussian goes by; they send value to russianPart. Frames are
// allowed, but appear just in pages that have the box-drawing characters.
const Language RUSSIAN = {"Russian", {}, {}, {}, true};
const Language UKRAINIAN = {"Ukrainian", phrases::UKRAINIAN_PEOPLE, phrases::UKRAINIAN_PLACES, phrases::UKRAINIAN_NOTES,
                            false};
const Language CZECH = {"Czech", phrases::CZECH_PEOPLE, phrases::CZECH_PLACES, phrases::CZECH_NOTES, false};
const Language POLISH = {"Polish", phrases::POLISH_PEOPLE, phrases::POLISH_PLACES, phrases::POLISH_NOTES, false};
const Language GERMAN = {"German", phrases::GERMAN_PEOPLE, phrases::GERMAN_PLACES, phrases::GERMAN_NOTES, false};
const Language CATALAN = {"Catalan", phrases::CATALAN_PEOPLE, phrases::CATALAN_PLACES, phrases::CATALAN_NOTES, false};
const Language FRENCH = {"French", phrases::FRENCH_PEOPLE, phrases::FRENCH_PLACES, phrases::FRENCH_NOTES, false};
const Language ENGLISH = {"English", phrases::ENGLISH_PEOPLE, phrases::ENGLISH_PLACES, phrases::ENGLISH_NOTES, true};
// One list of GBK phrases serves as people, places and notes. Its bytes are not UTF-8, so they
// must not go through capitals or fitted; measure and encodedIn keep them out.
const Language CHINESE = {"Chinese", sample_pages::GBK_PHRASES, sample_pages::GBK_PHRASES, sample_pages::GBK_PHRASES,
                          false};

// The French and German CP1252 sources accept any of these three names as right.
const std::vector<std::string_view> LATIN_1 = {"WINDOWS-1252", "ISO-8859-1", "ISO-8859-15"};

// The position of a row matters. measureAll seeds row i with 1000 + i, and the printing functions
// pair results[i] with SOURCES[i]. A row added at the end leaves the earlier sources' tables as
// they were; one put in the middle changes the seeds of all rows after it.
const Source SOURCES[] = {
    {"Russian CP866", &RUSSIAN, "CP866", Expect::Recode, Expect::Keep, {"IBM866"}},
    {"Russian CP1251", &RUSSIAN, "CP1251", Expect::Keep, Expect::Recode, {"WINDOWS-1251"}},
    {"Russian UTF-8", &RUSSIAN, UTF8, Expect::Keep, Expect::Keep, {"UTF-8"}},
    {"Russian KOI8-R", &RUSSIAN, "KOI8_R", Expect::Keep, Expect::Keep, {"KOI8-R"}},
    {"Russian ISO-8859-5", &RUSSIAN, "ISO_8859_5", Expect::Keep, Expect::Keep, {"ISO-8859-5"}},
    {"Ukrainian CP1125", &UKRAINIAN, "CP1125", Expect::Free, Expect::Keep, {}},
    {"Ukrainian CP1251", &UKRAINIAN, "CP1251", Expect::Keep, Expect::Free, {"WINDOWS-1251"}},
    {"Czech CP852", &CZECH, "CP852", Expect::Keep, Expect::Keep, {"IBM852"}},
    {"Polish CP852", &POLISH, "CP852", Expect::Keep, Expect::Keep, {"IBM852"}},
    {"German CP850", &GERMAN, "CP850", Expect::Keep, Expect::Keep, {}},
    {"Catalan CP850", &CATALAN, "CP850", Expect::Keep, Expect::Keep, {}},
    {"French CP1252", &FRENCH, "CP1252", Expect::Keep, Expect::Keep, LATIN_1},
    {"German CP1252", &GERMAN, "CP1252", Expect::Keep, Expect::Keep, LATIN_1},
    {"English CP437", &ENGLISH, "CP437", Expect::Keep, Expect::Keep, {}},
    {"Chinese GBK", &CHINESE, GBK, Expect::Keep, Expect::Keep, {"GB18030"}},
};

// Both limits are included: number draws from low to high, so "2-3" gives tables of 2 or 3 values.
struct SizeClass {
    const char* name;
    int low;
    int high;
};
constexpr SizeClass SIZES[] = {{"1", 1, 1},         {"2-3", 2, 3},           {"4-10", 4, 10},
                               {"11-100", 11, 100}, {"101-1000", 101, 1000}, {"1001-5000", 1001, 5000}};
constexpr int SIZE_CLASSES = static_cast<int>(std::size(SIZES));
// Splits the size classes evenly: "1" and "2-3" lie below it, and "4-10" starts at it. The texts
// in FAULT_NAMES and expectation spell out the 4 and have to be changed along with it.
constexpr int FEW_VALUES = 4;  // tables with fewer may be recoded whatever they read as

struct Direction {
    const char* name;
    bool dosToWindows;
    unsigned char sourceMark, targetMark;
    const char* sourceCpg;
    const char* targetCpg;
    std::string_view targetPage;
};
// The order is fixed by the index used everywhere: 0 is DOS to Windows and 1 the reverse.
// expected, the [2] arrays of the tallies and the headings of the mixed tables all depend on it.
constexpr Direction DIRECTIONS[] = {{"DOS->Windows", true, MARK_866_DBASE, MARK_1251, "866", "1251", "CP1251"},
                                    {"Windows->DOS", false, MARK_1251, MARK_866_DBASE, "1251", "866", "CP866"}};

Expect expected(const Source& source, int direction)
{
    return direction == 0 ? source.dosToWindows : source.windowsToDos;
}

// A table's marks, and whether they name a page other than the source page.
struct MarkCase {
    const char* label;
    TableMarks marks;
    bool against;
};
// Must equal the number of rows in markCases. Too small a number doesn't compile; too large a
// number leaves rows with a null label at the end.
constexpr int MARK_CASES = 8;

// Builds the marks anew for a direction, as source and target swap. "against" is set for the
// target mark, the target .cpg and the UTF-8 .cpg: under these a refusal to recode Russian is no
// fault. Recoding a table that must be kept is a fault under all eight.
std::array<MarkCase, MARK_CASES> markCases(const Direction& d)
{
    return {{{"none", {0, NamedPage::None}, false},
             {"src", {d.sourceMark, NamedPage::None}, false},
             {"tgt", {d.targetMark, NamedPage::None}, true},
             {"0x57", {0x57, NamedPage::None}, false},
             {"0x03", {0x03, NamedPage::None}, false},
             {"cpg:src", {0, pageOfCodePageText(d.sourceCpg)}, false},
             {"cpg:tgt", {0, pageOfCodePageText(d.targetCpg)}, true},
             {"cpg:utf8", {0, pageOfCodePageText("UTF-8")}, true}}};
}

// ---------------------------------------------------------------------------------------------
// Showing values

// GBK bytes in UTF-8, for the examples.
std::string utf8OfGbk(const std::string& bytes)
{
    const std::unique_ptr<void, int (*)(iconv_t)> converter(iconv_open("UTF-8", "GBK"), iconv_close);
    // iconv_open reports failure with -1 and not with null. The bytes are then shown unconverted,
    // which affects the examples alone.
    if (converter.get() == reinterpret_cast<iconv_t>(-1))
        return bytes;
    // Twice the input is room enough: a two-byte GBK character takes at most three bytes in UTF-8,
    // and ASCII stays at one.
    std::string in = bytes, out(bytes.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    iconv(converter.get(), &from, &left, &to, &room);
    // iconv lowers room by what it wrote, so this cuts the unused tail. If it stops at a bad
    // sequence, the part converted so far is returned.
    out.resize(out.size() - room);
    return out;
}

std::string shown(const Source& source, const std::string& value)
{
    return source.page == GBK ? utf8OfGbk(value) : value;
}

// Some of the values in brackets, cut to about a line.
std::string someValues(const Source& source, const Table& t)
{
    // A limit in bytes, tested before a value is added. The last value may run past it but is
    // never cut, so no character is split. The number of values left out follows.
    constexpr std::size_t ENOUGH = 160;
    std::string text;
    std::size_t i = 0;
    for (; i < t.values.size() && text.size() < ENOUGH; ++i) {
        text += '[';
        text += shown(source, t.values[i]);
        text += "] ";
    }
    if (i < t.values.size())
        text += "... (" + std::to_string(t.values.size() - i) + " more)";
    return text;
}

// The text with blanks after it up to the width, in characters.
std::string padded(std::string text, std::size_t width)
{
    // Counts the bytes that do not continue a UTF-8 character (10xxxxxx). "Москва" is 12 bytes but
    // 6 characters, so a width of 18 adds 12 blanks; printf's own padding counts bytes and would
    // add 6.
    const auto characters =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    if (characters < width)
        text.append(width - characters, ' ');
    return text;
}

std::string share(std::int64_t part, std::int64_t whole)
{
    if (whole == 0)
        return "-";
    // "0" and "100" are kept for exact results. One table in 2000 is 0.05%, which prints as
    // "<0.1", so a rare case can't be mistaken for none. 3 of 200 prints as "1.5", and a whole of
    // zero as "-".
    if (part == 0 || part == whole)
        return part == 0 ? "0" : "100";
    const double percent = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    if (percent < 0.1 || percent > 99.9)
        return percent < 0.1 ? "<0.1" : ">99.9";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Judging generated tables

constexpr int READINGS = static_cast<int>(TextReading::Undecided) + 1;

// The values index FAULT_NAMES and the arrays of SourceResult, so the order must match the names.
// FAULTS is both the number of faults and the answer for no fault.
enum Fault { REFUSED, RECODED_FOREIGN, RECODED_TARGET, FAULTS };
const char* const FAULT_NAMES[] = {
    "Russian in the source page not recoded (marks none, src, 0x57, 0x03, cpg:src; any size; a Russian letter in it)",
    "recoded, though UTF-8, another page or another Cyrillic page (4 values or more, any mark, not ASCII only)",
    "recoded, though already in the target page (4 values or more, any mark, not ASCII only)",
};
constexpr std::size_t EXAMPLES = 10;

// What came of one source's tables in one size class.
struct Tally {
    int tables = 0;
    std::array<int, READINGS> readings{};
    int clear = 0;
    int recoded[2][MARK_CASES] = {};  // of the tables with upper-half bytes
    int uchardetRight = 0;
    int capitals = 0;  // tables in capitals
    int uchardetRightInCapitals = 0;
    std::map<std::string, int> uchardetWrong;  // the other answers, by name
};

// Filled by a single task and read after that task has ended, so it needs no lock. The faults
// count every case, while the examples stop at EXAMPLES for each direction and fault.
struct SourceResult {
    std::array<Tally, SIZE_CLASSES> tallies;
    int faults[2][FAULTS] = {};
    std::vector<std::string> examples[2][FAULTS];
};

// The first index of recode is the direction and the second the row of markCases.
struct Judged {
    Reading reading;
    std::array<std::array<bool, MARK_CASES>, 2> recode{};
};

std::vector<std::string> bytesOf(const Table& t, std::string_view page)
{
    std::vector<std::string> bytes;
    for (const std::string& value : t.values)
        bytes.push_back(encodedIn(value, page));
    return bytes;
}

// The evidence must start zeroed, as addText adds each value to what is already there. The values
// go in one by one, without a separator.
TextEvidence evidenceOf(const std::vector<std::string>& values)
{
    TextEvidence evidence{};
    for (const std::string& value : values)
        addText(evidence, value.data(), value.size());
    return evidence;
}

// The values of a table of both pages, each read as the recoding plans it: alone, the unclear
// ones again in context; nothing where any stays unclear (the table is left as it was).
std::optional<std::vector<ValueVerdict>> valueVerdicts(const std::vector<std::string>& values)
{
    ValueReading reading;
    for (const std::string& value : values)
        readNextValue(reading, reinterpret_cast<const unsigned char*>(value.data()), value.size());
    if (settleValues(reading).unclear > 0)
        return std::nullopt;
    return reading.verdicts;
}

// Whether a table of both pages has a value recoded in the direction.
bool recodesAValue(const std::optional<std::vector<ValueVerdict>>& verdicts, bool dosToWindows)
{
    const ValuePage source = dosToWindows ? ValuePage::Cp866 : ValuePage::Cp1251;
    return verdicts && std::any_of(verdicts->begin(), verdicts->end(), [&](const ValueVerdict& verdict) {
               return verdict.page == source;
           });
}

Judged judge(const std::vector<std::string>& values)
{
    Judged judged;
    judged.reading = readingOf(evidenceOf(values));
    const auto verdicts = judged.reading.page == TextReading::Mixed ? valueVerdicts(values) : std::nullopt;
    for (int d = 0; d < 2; ++d) {
        const auto cases = markCases(DIRECTIONS[d]);
        for (int m = 0; m < MARK_CASES; ++m) {
            const RecodeDecision decision = decideRecoding(judged.reading, cases[m].marks, DIRECTIONS[d].dosToWindows);
            judged.recode[d][m] = decision.recode
                                  && (!decision.valueByValue || recodesAValue(verdicts, DIRECTIONS[d].dosToWindows));
        }
    }
    return judged;
}

// Whether the table holds Russian text at all, not only frames, digits or Latin.
bool hasRussianLetter(const Table& t)
{
    for (const std::string& value : t.values) {
        for (std::size_t at = 0; at < value.size();) {
            const char32_t c = russian_text::nextCharacter(value, at);
            // А to я is one unbroken run in Unicode, but Ё stands before it and ё after it, so
            // both need a test of their own. The table's values are still UTF-8 here, not the
            // bytes of the page.
            if ((c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё')
                return true;
        }
    }
    return false;
}

// The fault the table shows in the direction (FAULTS for none), and the marks it shows it under.
int faultOf(const Source& source, const Table& t, const Judged& judged, int d, std::string& marks)
{
    const Expect expect = expected(source, d);
    // Picks the tables that can show a fault at all. Where recoding is required, size doesn't
    // matter, but there must be a Russian letter: a lone "GPS 55.7558, 37.6173" is not counted.
    // Where keeping is required, small and ASCII-only tables are passed over, and Expect::Free is
    // not counted at all.
    const bool counted = expect == Expect::Recode
                             ? hasRussianLetter(t)
                             : expect == Expect::Keep && static_cast<int>(t.values.size()) >= FEW_VALUES
                                   && judged.reading.page != TextReading::AsciiOnly;  // recoding ASCII changes nothing
    if (!counted)
        return FAULTS;
    const auto cases = markCases(DIRECTIONS[d]);
    for (int m = 0; m < MARK_CASES; ++m) {
        // A table to be recoded fails under each mark that doesn't speak against recoding and
        // still gets a refusal. A table to be kept fails under each mark that gets it recoded. The
        // labels are collected, so one table is one fault however many marks show it.
        const bool fault = expect == Expect::Recode ? !cases[m].against && !judged.recode[d][m] : judged.recode[d][m];
        if (fault)
            marks += std::string(marks.empty() ? "" : ",") + cases[m].label;
    }
    if (marks.empty())
        return FAULTS;
    if (expect == Expect::Recode)
        return REFUSED;
    // Russian CP1251 recoded from DOS to Windows was already in the target page. Russian KOI8-R
    // recoded in either direction was in a foreign one.
    return source.page == DIRECTIONS[d].targetPage ? RECODED_TARGET : RECODED_FOREIGN;
}

void noteFaults(SourceResult& result, const Source& source, const Table& t, const Judged& judged)
{
    for (int d = 0; d < 2; ++d) {
        // Declared inside the loop because faultOf appends to it and takes an empty string to mean
        // no fault; labels from the first direction would spoil the second.
        std::string marks;
        const int fault = faultOf(source, t, judged, d, marks);
        if (fault == FAULTS)
            continue;
        ++result.faults[d][fault];
        std::vector<std::string>& examples = result.examples[d][fault];
        const std::string example = std::string(source.name) + ", " + std::to_string(t.values.size()) + " values"
                                    + (t.capitalsOnly ? " in capitals" : "") + ", read as "
                                    + readingName(judged.reading) + ", marks " + marks + ": " + someValues(source, t);
        // Small tables often come out identical, so repeats are dropped from the examples. The
        // count above has already taken them in.
        if (examples.size() < EXAMPLES && std::find(examples.begin(), examples.end(), example) == examples.end())
            examples.push_back(example);
    }
}

// Gives uchardet one continuous text. The blank keeps the end of one value from running into the
// next as a single word.
std::string joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values) {
        if (!text.empty())
            text += ' ';
        text += value;
    }
    return text;
}

void noteUchardet(Tally& tally, const Source& source, const Table& t, const std::vector<std::string>& bytes,
                  CharsetDetector& detector)
{
    if (!UCHARDET)
        return;
    const std::string charset = detector.charsetOf(joined(bytes));
    const auto& names = source.uchardetNames;
    // A source without accepted names never counts as right, so its answers all go into
    // uchardetWrong; rightShare prints "-" for it instead of 0.
    const bool right = std::find(names.begin(), names.end(), charset) != names.end();
    tally.uchardetRight += right ? 1 : 0;
    tally.uchardetRightInCapitals += right && t.capitalsOnly ? 1 : 0;
    if (!right)
        ++tally.uchardetWrong[charset];
}

SourceResult measure(const Source& source, int tablesPerClass, unsigned seed)
{
    // One generator runs through all the size classes, so a seed and a table count fix every
    // table. Changing the count, or the order of the draws, changes the tables that come after.
    Random random(seed);
    CharsetDetector detector;
    SourceResult result;
    for (int s = 0; s < SIZE_CLASSES; ++s) {
        Tally& tally = result.tallies[s];
        for (int n = 0; n < tablesPerClass; ++n) {
            const int size = number(random, SIZES[s].low, SIZES[s].high);
            // Frames need a page with box-drawing characters as well as a language that allows
            // them. Capitals are off for GBK, because capitals decodes its input as UTF-8.
            const Table t = table(random, *source.language, size, hasPseudographics(source.page), source.page != GBK);
            const std::vector<std::string> bytes = bytesOf(t, source.page);
            const Judged judged = judge(bytes);
            ++tally.tables;
            ++tally.readings[static_cast<int>(judged.reading.page)];
            tally.clear += judged.reading.clear ? 1 : 0;
            tally.capitals += t.capitalsOnly ? 1 : 0;
            // ASCII-only tables are left out here, and printDecisions takes them off the total
            // too. If just one of the two did so, the percentages would be wrong.
            for (int d = 0; d < 2 && judged.reading.page != TextReading::AsciiOnly; ++d) {
                for (int m = 0; m < MARK_CASES; ++m)
                    tally.recoded[d][m] += judged.recode[d][m] ? 1 : 0;
            }
            noteFaults(result, source, t, judged);
            noteUchardet(tally, source, t, bytes, detector);
        }
    }
    return result;
}

std::vector<SourceResult> measureAll(int tablesPerClass)
{
    std::vector<std::future<SourceResult>> running;
    // Each source gets a thread of its own. std::cref passes the row without copying it, which is
    // sound because SOURCES lasts for the whole program.
    for (std::size_t i = 0; i < std::size(SOURCES); ++i)
        running.push_back(std::async(std::launch::async, measure, std::cref(SOURCES[i]), tablesPerClass,
                                     1000 + static_cast<unsigned>(i)));
    std::vector<SourceResult> results;
    // Waits in the order of starting, not of finishing, and so keeps results[i] with SOURCES[i].
    // An exception in a task comes out here.
    for (auto& r : running)
        results.push_back(r.get());
    return results;
}

// ---------------------------------------------------------------------------------------------
// Printing what was judged

// The source's name on the first row of its size classes only.
void printRowHead(const Source& source, int s)
{
    std::printf("  %-19s %-9s", s == 0 ? source.name : "", SIZES[s].name);
}

// The answer given most often, with its share of all.
std::string commonest(const std::map<std::string, int>& answers, int all)
{
    // On a tie the name that sorts first wins, since the map is ordered and max_element keeps the
    // first of equals. The share is of all tables, not of the wrong answers: 50 of 200 gives
    // "25.0%".
    const auto most = std::max_element(answers.begin(), answers.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == answers.end())
        return "";
    return (most->first.empty() ? "(none)" : most->first) + " " + share(most->second, all) + "%";
}

// The share of the tables uchardet names the page of, "-" where it knows no name for the page.
std::string rightShare(const Source& source, int right, int tables)
{
    return source.uchardetNames.empty() ? "-" : share(right, tables);
}

void printReadings(const std::vector<SourceResult>& results, int tablesPerClass)
{
    std::printf(
        "READINGS. %d tables a source and size class (values in a column: names, places, notes,\n"
        "sentences, rows, frames; a quarter in capitals, a third with 2-5 phrases a value). %% of the\n"
        "tables readingOf reads as each page; 'clear' = Reading::clear. uchardet: %% of the tables\n"
        "(values joined with blanks) it names the page of ('-' where it knows no name for it), of all\n"
        "and of those in capitals, and its commonest other answer.\n",
        tablesPerClass);
    // The titles from "ASCII" to "undec" must follow the order of TextReading, because the counts
    // below are printed by index.
    std::printf("  %-19s %-9s %5s %5s %5s %5s %5s %5s %5s %5s %5s %5s | %5s %5s  %s\n", "source", "values", "ASCII",
                "866", "1251", "UTF8", "KOI8", "ISO5", "other", "mixed", "undec", "clear", "uchar", "caps",
                "uchardet's commonest other answer");
    for (std::size_t i = 0; i < results.size(); ++i) {
        for (int s = 0; s < SIZE_CLASSES; ++s) {
            const Tally& tally = results[i].tallies[s];
            printRowHead(SOURCES[i], s);
            for (const int count : tally.readings)
                std::printf(" %5s", share(count, tally.tables).c_str());
            std::printf(" %5s |", share(tally.clear, tally.tables).c_str());
            if (!UCHARDET)
                std::printf(" not measured\n");
            else
                std::printf(" %5s %5s  %s\n", rightShare(SOURCES[i], tally.uchardetRight, tally.tables).c_str(),
                            rightShare(SOURCES[i], tally.uchardetRightInCapitals, tally.capitals).c_str(),
                            commonest(tally.uchardetWrong, tally.tables).c_str());
        }
    }
}

const char* expectation(Expect expect)
{
    switch (expect) {
    case Expect::Recode:
        return "must recode";
    case Expect::Keep:
        return "must keep (4+ values)";
    case Expect::Free:
        return "no rule";
    }
    return "";
}

void printDecisions(const std::vector<SourceResult>& results, int d)
{
    const Direction& direction = DIRECTIONS[d];
    const auto cases = markCases(direction);
    std::printf(
        "\nRECODED %s: %% of the tables decideRecoding recodes (of those not ASCII only, which no\n"
        "recoding changes), under each mark: none (0x00), src (0x%02X), tgt (0x%02X), the generic 0x57\n"
        "and 0x03, and a .cpg of \"%s\", \"%s\" or \"UTF-8\". Then the faults, with examples.\n",
        direction.name, direction.sourceMark, direction.targetMark, direction.sourceCpg, direction.targetCpg);
    std::printf("  %-19s %-9s", "source", "values");
    for (const MarkCase& c : cases)
        std::printf(" %8s", c.label);
    std::printf("\n");
    for (std::size_t i = 0; i < results.size(); ++i) {
        for (int s = 0; s < SIZE_CLASSES; ++s) {
            const Tally& tally = results[i].tallies[s];
            // Of 200 tables with 50 in ASCII only, the shares are taken of 150. If all were ASCII,
            // this is 0 and share prints "-".
            const int withHighBytes = tally.tables - tally.readings[static_cast<int>(TextReading::AsciiOnly)];
            printRowHead(SOURCES[i], s);
            for (int m = 0; m < MARK_CASES; ++m)
                std::printf(" %8s", share(tally.recoded[d][m], withHighBytes).c_str());
            // The expectation belongs to the source, so it stands on its first row alone. The
            // temporary string lives until printf returns, so the pointer into it is good for the
            // call.
            std::printf("%s\n", s == 0 ? ("   " + std::string(expectation(expected(SOURCES[i], d)))).c_str() : "");
        }
    }
}

// The faults of the direction, counted by source, with examples taken from each source in turn.
void printFaults(const std::vector<SourceResult>& results, int d)
{
    for (int fault = 0; fault < FAULTS; ++fault) {
        int total = 0;
        std::string bySource;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const int count = results[i].faults[d][fault];
            total += count;
            if (count > 0)
                bySource += std::string(bySource.empty() ? "" : ", ") + SOURCES[i].name + " " + std::to_string(count);
        }
        std::printf("  %s: %d tables%s\n", FAULT_NAMES[fault], total,
                    bySource.empty() ? "" : (" (" + bySource + ")").c_str());
        std::size_t printed = 0;
        // Takes the first example of each source, then the second of each, up to ten lines in all.
        // With three faulty sources, three rounds give nine lines and the fourth gives one, so a
        // source with many faults can't crowd out the rest.
        for (std::size_t round = 0; round < EXAMPLES && printed < EXAMPLES; ++round) {
            for (std::size_t i = 0; i < results.size() && printed < EXAMPLES; ++i) {
                const auto& examples = results[i].examples[d][fault];
                if (round < examples.size()) {
                    std::printf("    %s\n", examples[round].c_str());
                    ++printed;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tables of both Russian pages

// What becomes of a Russian table whose values are each in the target page with the share, in
// the source page otherwise: recoded whole and right (every value ends in the target page),
// left as it was, or wrong (a value recoded that was in the target page already, or one in the
// source page left).
enum class MixedOutcome { Whole, Left, Wrong };

MixedOutcome mixedOutcome(Random& random, int values, double targetShare, bool dosToWindows, std::string& example)
{
    const Table t = table(random, RUSSIAN, values, false);
    const char* source = dosToWindows ? "CP866" : "CP1251";
    const char* target = dosToWindows ? "CP1251" : "CP866";
    TextEvidence evidence{};
    std::vector<std::string> bytes;
    std::vector<bool> inTarget;
    for (const std::string& value : t.values) {
        const bool targetValue = std::uniform_real_distribution<double>(0, 1)(random) < targetShare;
        bytes.push_back(encodedIn(value, targetValue ? target : source));
        inTarget.push_back(targetValue && bytes.back() != value);
        addText(evidence, bytes.back().data(), bytes.back().size());
    }
    const bool anyTarget = std::find(inTarget.begin(), inTarget.end(), true) != inTarget.end();
    // Left as it was is right where no value was in the source page.
    bool anySource = false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        anySource = anySource || (!inTarget[i] && bytes[i] != t.values[i]);
    const MixedOutcome left = anySource ? MixedOutcome::Left : MixedOutcome::Whole;
    const Reading reading = readingOf(evidence);
    const RecodeDecision decision = decideRecoding(reading, TableMarks{}, dosToWindows);
    if (!decision.recode)
        return left;
    if (!decision.valueByValue)
        return anyTarget ? MixedOutcome::Wrong : MixedOutcome::Whole;
    const std::optional<std::vector<ValueVerdict>> verdicts = valueVerdicts(bytes);
    if (!verdicts)
        return left;
    const ValuePage sourcePage = dosToWindows ? ValuePage::Cp866 : ValuePage::Cp1251;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool recoded = (*verdicts)[i].page == sourcePage;
        const bool upper = std::any_of(bytes[i].begin(), bytes[i].end(), [](char c) { return c & 0x80; });
        if (upper && recoded == inTarget[i]) {
            example = std::string(dosToWindows ? "DOS->Windows: " : "Windows->DOS: ") + t.values[i]
                      + (inTarget[i] ? " (in the target page, recoded)" : " (in the source page, left)");
            return MixedOutcome::Wrong;
        }
    }
    return MixedOutcome::Whole;
}

void mixed(int tablesPerShare)
{
    Random random(7);
    constexpr double TARGET_SHARES[] = {0.0, 0.1, 0.5, 0.9};
    constexpr std::pair<int, int> SIZES[] = {{4, 9}, {10, 50}, {51, 200}};
    std::printf(
        "\nMIXED. Russian tables (%d a row and direction), each value in the target page with the share,\n"
        "in the source page otherwise: %% made whole and right (every value in the target page, or left\n"
        "as it was where none was in the source page), left with a value in the source page, and wrong\n"
        "(a value recoded twice or left in the source page of a table reported converted).\n",
        tablesPerShare);
    std::printf("  %-8s %-14s %8s %8s %8s\n", "values", "in target", "whole", "left", "wrong");
    std::vector<std::string> examples;  // of the values that went wrong
    for (const auto& [low, high] : SIZES) {
        for (const double targetShare : TARGET_SHARES) {
            int counts[3] = {};
            for (int n = 0; n < tablesPerShare; ++n) {
                for (const bool dosToWindows : {true, false}) {
                    std::string example;
                    ++counts[static_cast<int>(
                        mixedOutcome(random, number(random, low, high), targetShare, dosToWindows, example))];
                    if (!example.empty() && examples.size() < EXAMPLES)
                        examples.push_back(example);
                }
            }
            const int all = 2 * tablesPerShare;
            std::printf("  %3d-%-4d %13.0f%% %8s %8s %8s\n", low, high, 100 * targetShare,
                        share(counts[0], all).c_str(), share(counts[1], all).c_str(), share(counts[2], all).c_str());
        }
    }
    for (const std::string& example : examples)
        std::printf("    wrong: %s\n", example.c_str());
}

// ---------------------------------------------------------------------------------------------
// Speed

// The best of several runs: the machine is shared, and a run can only be slowed.
template <typename Work>
double bestSeconds(int runs, Work work)
{
    // Far longer than any run here, so the first run always replaces it.
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Values one after another in one buffer, as the fields of records stand in a table.
struct Values {
    std::string bytes;
    // Offsets and not pointers, because bytes may move in memory as it grows.
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset and length

    void add(std::string_view value)
    {
        // The offset is the size before the value is added, so this must come before the append.
        spans.emplace_back(bytes.size(), value.size());
        bytes += value;
    }
};

// Encoded values of one kind to draw fields from.
std::vector<std::string> pool(Random& random, Kind kind, bool longValues, std::string_view page)
{
    std::vector<std::string> values;
    // Generating and encoding is slow, so a pool of 4096 values is made once and the fields are
    // drawn from it by copying.
    for (int i = 0; i < 4096; ++i)
        values.push_back(encodedIn(value(random, RUSSIAN, kind, longValues), page));
    return values;
}

const std::string& drawn(Random& random, const std::vector<std::string>& values)
{
    // The reference points into the pool, which has to outlive its use. An empty pool is not
    // allowed, as size() - 1 would wrap around.
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
}

// Records of fixed-width, blank-padded fields (names, addresses, statuses), a span a field.
Values records(Random& random, std::size_t count, std::string_view page)
{
    // The widths add up to 150, the record length that speed passes to asRuns; the two must change
    // together. The pools below stand in the same order as the widths.
    constexpr std::size_t WIDTHS[] = {40, 80, 30};
    const std::vector<std::string> pools[] = {pool(random, Kind::People, false, page),
                                              pool(random, Kind::Places, false, page),
                                              pool(random, Kind::Statuses, false, page)};
    Values values;
    values.bytes.reserve(count * (WIDTHS[0] + WIDTHS[1] + WIDTHS[2]));
    for (std::size_t r = 0; r < count; ++r) {
        for (int f = 0; f < 3; ++f) {
            std::string field = drawn(random, pools[f]);
            // Pads a short value with blanks and cuts a long one to the width. In a single-byte
            // page such as CP866 a cut can't split a character.
            field.resize(WIDTHS[f], ' ');
            values.add(field);
        }
    }
    return values;
}

// The same bytes as one span a record: the scan passes adjacent text fields at once.
Values asRuns(Values values, std::size_t recordLength)
{
    // Works on its own copy, so the caller's spans stay as they were. The record length must
    // divide the number of bytes, or the last span would reach past the end: 150,000,000 bytes at
    // 150 make 1,000,000 spans.
    values.spans.clear();
    for (std::size_t offset = 0; offset < values.bytes.size(); offset += recordLength)
        values.spans.emplace_back(offset, recordLength);
    return values;
}

// Unpadded values of the kinds, up to about the size.
Values unpadded(Random& random, std::initializer_list<Kind> kinds, bool longValues, std::size_t bytes,
                std::string_view page)
{
    std::vector<std::vector<std::string>> pools;
    for (const Kind kind : kinds)
        pools.push_back(pool(random, kind, longValues, page));
    Values values;
    // The number of spans so far chooses the pool, so the kinds take strict turns. The last value
    // may carry the text a little past the wanted size.
    while (values.bytes.size() < bytes)
        values.add(drawn(random, pools[values.spans.size() % pools.size()]));
    return values;
}

TextEvidence evidenceOf(const Values& values)
{
    TextEvidence evidence{};
    for (const auto& [offset, length] : values.spans)
        addText(evidence, values.bytes.data() + offset, length);
    return evidence;
}

void printSpeedOf(const char* what, std::string_view page, const Values& values, int runs)
{
    // Only addText over the spans is timed. The reading shown on the line is worked out again
    // afterwards, outside the timing.
    const double seconds = bestSeconds(runs, [&] { (void)evidenceOf(values); });
    const auto bytes = static_cast<double>(values.bytes.size());
    const auto high = std::count_if(values.bytes.begin(), values.bytes.end(), [](char c) { return c & 0x80; });
    std::printf("  %-44s %-6s %6.1f MB %5.2f GB/s %7.1f ms  (%3.0f bytes a span, %2.0f%% upper half; %s)\n", what,
                std::string(page).c_str(), bytes / 1e6, bytes / seconds / 1e9, seconds * 1e3,
                bytes / static_cast<double>(values.spans.size()), 100.0 * static_cast<double>(high) / bytes,
                readingName(readingOf(evidenceOf(values))).c_str());
    if (!UCHARDET)
        return;
    constexpr std::size_t UCHARDET_BYTES = 8'000'000;  // it takes about a second for them
    // substr shortens the length by itself when there are fewer bytes. The cut may fall inside a
    // value, but not inside a character, as speed uses single-byte pages.
    const std::string_view text = std::string_view(values.bytes).substr(0, UCHARDET_BYTES);
    CharsetDetector detector;
    std::string charset;
    const double detecting = bestSeconds(1, [&] { charset = detector.charsetOf(text); });
    std::printf("  %-51s %6.1f MB/s by uchardet over the first %zu MB; it says %s\n", "",
                static_cast<double>(text.size()) / detecting / 1e6, text.size() / 1'000'000, charset.c_str());
}

void speed()
{
    Random random(99);
    constexpr std::size_t RECORDS = 1'000'000;
    constexpr std::size_t TEXT = 32'000'000;
    std::printf(
        "\nSPEED of addText, best of several runs over values standing one after another in memory (and\n"
        "what readingOf makes of them); below each, uchardet over the start of the same bytes as one text.\n");
    {
        // The enclosing block frees these 150 MB of fields before the other texts are built.
        const Values fields = records(random, RECORDS, "CP866");
        printSpeedOf("1,000,000 records, fields of 40, 80, 30", "CP866", fields, 8);
        printSpeedOf("... each record's 150 bytes as one run", "CP866", asRuns(fields, 150), 8);
    }
    for (const std::string_view page : {"CP866", "CP1251"}) {
        printSpeedOf("long values (2-5 sentences), unpadded", page,
                     unpadded(random, {Kind::Sentences}, true, TEXT, page), 10);
        printSpeedOf("short values (names, addresses, statuses)", page,
                     unpadded(random, {Kind::People, Kind::Places, Kind::Statuses}, false, TEXT, page), 10);
    }
}

// The cost of readingOf for small tables, alone and with all of a table's work.
void readingCost()
{
    Random random(5);
    constexpr int TABLES = 200;
    std::printf(
        "\nCOST of readingOf a table (Russian CP866, %d tables a size; best of 5 runs), alone and with\n"
        "a fresh TextEvidence and addText of every value; and for the 2,000 tables of a mass job.\n",
        TABLES);
    std::printf("  %-8s %12s %14s %20s\n", "values", "readingOf", "whole table", "2,000 tables, whole");
    for (const int size : {1, 3, 10, 100, 1000}) {
        std::vector<std::vector<std::string>> tables;
        std::vector<TextEvidence> evidences;
        // Tables and evidence are made before the clock starts. The first loop below can then time
        // readingOf alone, while the second builds the evidence again as part of the work.
        for (int n = 0; n < TABLES; ++n) {
            tables.push_back(bytesOf(table(random, RUSSIAN, size, true), "CP866"));
            evidences.push_back(evidenceOf(tables.back()));
        }
        int kept = 0;  // what the timed loops make, that the compiler keeps them
        const double reading = bestSeconds(5, [&] {
            for (const TextEvidence& evidence : evidences)
                kept += readingOf(evidence).clear ? 1 : 0;
        });
        const double whole = bestSeconds(5, [&] {
            for (const std::vector<std::string>& values : tables)
                kept += readingOf(evidenceOf(values)).clear ? 1 : 0;
        });
        // Both times cover 200 tables. A whole time of 0.01 s is therefore 50 us a table and 100
        // ms for 2,000 tables. kept can't fall below zero; testing it here makes use of the loops'
        // results.
        std::printf("  %-8d %9.1f us %11.1f us %17.1f ms%s\n", size, reading / TABLES * 1e6, whole / TABLES * 1e6,
                    whole / TABLES * 2000 * 1e3, kept < 0 ? "!" : "");
    }
}

// ---------------------------------------------------------------------------------------------
// uchardet on single values

void singleValues()
{
    std::printf("\nSINGLE VALUES: what uchardet and readingOf make of one value in each Russian page.\n");
    if (!UCHARDET)
        std::printf("  uchardet was not measured: libuchardet-dev was not found when the benchmark was built.\n");
    CharsetDetector detector;
    for (const char* value : {"Москва", "Иванов И.И.", "г. Тула, ул. Мира", "ООО \"Ромашка\""}) {
        for (const std::string_view page : {"CP866", "CP1251"}) {
            // The literals are UTF-8 and are encoded here for the page; the line prints the
            // original, padded by characters so that the columns stay straight.
            const std::string bytes = encodedIn(value, page);
            TextEvidence evidence{};
            addText(evidence, bytes.data(), bytes.size());
            std::printf("  %s %-6s uchardet: %-14s readingOf: %s\n", padded(value, 18).c_str(),
                        std::string(page).c_str(), UCHARDET ? detector.charsetOf(bytes).c_str() : "-",
                        readingName(readingOf(evidence)).c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max turns that and negative numbers into 1.
    // Without an argument there are 200 tables a class.
    const int tablesPerClass = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 200;
    const auto start = std::chrono::steady_clock::now();
    // All the threads have handed in their results when this returns, so they don't compete with
    // the timings taken further down.
    const std::vector<SourceResult> results = measureAll(tablesPerClass);
    printReadings(results, tablesPerClass);
    for (int d = 0; d < 2; ++d) {
        printDecisions(results, d);
        printFaults(results, d);
    }
    // A quarter of the tables per class, but at least one: the default of 200 gives 50 for each
    // share.
    mixed(std::max(tablesPerClass / 4, 1));
    singleValues();
    readingCost();
    speed();
    std::printf("\n%.0f s in all\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
