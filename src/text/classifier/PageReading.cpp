#include "text/classifier/PageReading.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "text/classifier/TextFacts.h"

namespace {

using text_facts::FOLLOWER_LOG_SHARE;
using text_facts::LETTER_LOG_SHARE;
using text_facts::RUSSIAN_LETTERS;
using text_facts::WORD_EDGE;

// What a character is to Russian text.
enum class Kind : unsigned char {
    Letter,       // a Russian letter
    OtherLetter,  // a Cyrillic letter of another language
    Punctuation,  // quotes, dashes, the no-break space, №: beside words in Russian text
    Symbol,       // ° · √ ■ § © ± •: in Russian text, never inside a word
    Graphic,      // pseudographics: frames and lines
    Unlikely,     // anything else, or no character at all
};

struct Symbol {
    Kind kind = Kind::Unlikely;
    int letter = 0;   // for a Letter, its index in RUSSIAN_SMALL
    int inPairs = 0;  // ... and the letter whose pairs it takes: ё those of е, which much of the
                      // counted text writes for it
    bool capital = false;
};

int russianIndex(char16_t small)
{
    for (int letter = 0; letter < RUSSIAN_LETTERS; ++letter) {
        if (text_facts::RUSSIAN_SMALL[letter] == small)
            return letter;
    }
    return -1;
}

// The typographic signs and symbols Russian text in either page uses.
bool russianPunctuation(char16_t c)
{
    switch (c) {
    case 0x00A0:
    case 0x00AB:
    case 0x00BB:
    case 0x2116:
    case 0x2013:
    case 0x2014:
    case 0x2026:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2018:
    case 0x2019:
        return true;
    default:
        return false;
    }
}

bool russianSymbol(char16_t c)
{
    switch (c) {
    case 0x00B0:
    case 0x00B7:
    case 0x2219:
    case 0x221A:
    case 0x00A7:
    case 0x00A9:
    case 0x00B1:
    case 0x2022:
    case 0x25A0:
        return true;
    default:
        return false;
    }
}

Symbol symbolOf(char16_t c)
{
    Symbol symbol;
    const bool capital = (c >= 0x0410 && c <= 0x042F) || c == 0x0401;
    const char16_t small = capital ? static_cast<char16_t>(c == 0x0401 ? 0x0451 : c + 0x20) : c;
    const int letter = russianIndex(small);
    if (letter >= 0) {
        symbol.kind = Kind::Letter;
        symbol.letter = letter;
        symbol.inPairs = small == 0x0451 ? russianIndex(0x0435) : letter;
        symbol.capital = capital;
    } else if ((c >= 0x0400 && c <= 0x045F) || c == 0x0490 || c == 0x0491) {
        symbol.kind = Kind::OtherLetter;
    } else if (russianPunctuation(c)) {
        symbol.kind = Kind::Punctuation;
    } else if (russianSymbol(c)) {
        symbol.kind = Kind::Symbol;
    } else if (c >= 0x2500 && c <= 0x259F) {
        symbol.kind = Kind::Graphic;
    }
    return symbol;
}

// The share of upper-half bytes of Russian text that each kind takes, and of capitals among letters.
constexpr double LETTER_SHARE = 0.95;
constexpr double CAPITAL_SHARE = 0.5;  // tables often hold capitals alone
constexpr double SIGN_SHARE = 0.004;
constexpr double GRAPHIC_SHARE = 0.004;
constexpr double OTHER_LETTER_SHARE = 0.0005;
constexpr double UNLIKELY_SHARE = 0.00005;
// A small letter followed by a capital, a letter touching pseudographics or a symbol, a run of
// pseudographics, the third of one small letter in a row, the fourth of a capital ("ООО" is).
constexpr double SMALL_THEN_CAPITAL = 0.005;
constexpr double LETTER_BY_GRAPHIC = 0.02;
constexpr double GRAPHIC_RUN_GAIN = 1.0;
constexpr double LETTER_RUN = 0.001;
constexpr double NO_BREAK_SPACE_AT_END = 0.001;
// KOI8-R and ISO-8859-5 tables are far rarer than CP866 and CP1251 ones: a text must read better
// in them by this much (natural log) before they win.
constexpr double RARE_PAGE = -4;

// The log-likelihood of each upper-half byte in one page, alone, at a word's start and end, and
// of each pair beyond what the two bytes give alone.
struct PageModel {
    std::array<Symbol, 128> symbols{};
    std::array<float, 128> alone{};
    std::array<float, 128> starting{};
    std::array<float, 128> ending{};
    std::array<float, 128> thirds{};
    std::array<float, 128> fourths{};
    std::vector<float> pairs = std::vector<float>(128 * 128, 0.0f);
};

double averageEndShare()
{
    double share = 0;
    for (int letter = 0; letter < RUSSIAN_LETTERS; ++letter)
        share += std::exp(LETTER_LOG_SHARE[letter] + FOLLOWER_LOG_SHARE[letter][WORD_EDGE]);
    return share;
}

// Whether one of the two is a Russian letter and the other one of the kinds.
bool letterBeside(const Symbol& first, const Symbol& second, std::initializer_list<Kind> kinds)
{
    const auto either = [&](const Symbol& symbol) {
        return std::find(kinds.begin(), kinds.end(), symbol.kind) != kinds.end();
    };
    return (first.kind == Kind::Letter && either(second)) || (second.kind == Kind::Letter && either(first));
}

// Characters that Russian text never has right beside a letter.
constexpr std::initializer_list<Kind> ODD_BESIDE_LETTER = {Kind::OtherLetter, Kind::Symbol, Kind::Unlikely};

double pairGain(const Symbol& first, const Symbol& second)
{
    if (first.kind == Kind::Letter && second.kind == Kind::Letter) {
        const double cases = !first.capital && second.capital ? std::log(SMALL_THEN_CAPITAL) : 0.0;
        return FOLLOWER_LOG_SHARE[first.inPairs][second.inPairs] - LETTER_LOG_SHARE[second.inPairs] + cases;
    }
    if (first.kind == Kind::Graphic && second.kind == Kind::Graphic)
        return GRAPHIC_RUN_GAIN;
    return letterBeside(first, second, {Kind::Graphic, Kind::Symbol}) ? std::log(LETTER_BY_GRAPHIC) : 0;
}

PageModel modelOf(const char16_t (&characters)[128])
{
    PageModel model;
    const double endShare = std::log(averageEndShare());
    for (int code = 0; code < 128; ++code) {
        const Symbol symbol = symbolOf(characters[code]);
        model.symbols[code] = symbol;
        double alone = std::log(UNLIKELY_SHARE);
        switch (symbol.kind) {
        case Kind::Letter:
            alone = std::log(LETTER_SHARE) + LETTER_LOG_SHARE[symbol.letter]
                    + std::log(symbol.capital ? CAPITAL_SHARE : 1 - CAPITAL_SHARE);
            model.starting[code] = FOLLOWER_LOG_SHARE[WORD_EDGE][symbol.inPairs] - LETTER_LOG_SHARE[symbol.inPairs];
            model.ending[code] = static_cast<float>(FOLLOWER_LOG_SHARE[symbol.inPairs][WORD_EDGE] - endShare);
            model.thirds[code] = symbol.capital ? 0.0f : static_cast<float>(std::log(LETTER_RUN));
            model.fourths[code] = static_cast<float>(std::log(LETTER_RUN));
            break;
        case Kind::OtherLetter:
            alone = std::log(OTHER_LETTER_SHARE);
            break;
        case Kind::Punctuation:
            // A no-break space joins a word to the next one, never ends a text.
            if (characters[code] == 0x00A0)
                model.ending[code] = static_cast<float>(std::log(NO_BREAK_SPACE_AT_END));
            alone = std::log(SIGN_SHARE);
            break;
        case Kind::Symbol:
            alone = std::log(SIGN_SHARE);
            break;
        case Kind::Graphic:
            alone = std::log(GRAPHIC_SHARE);
            break;
        case Kind::Unlikely:
            break;
        }
        model.alone[code] = static_cast<float>(alone);
    }
    for (int first = 0; first < 128; ++first) {
        for (int second = 0; second < 128; ++second)
            model.pairs[first << 7 | second] =
                static_cast<float>(pairGain(model.symbols[first], model.symbols[second]));
    }
    return model;
}

const std::array<PageModel, CYRILLIC_PAGES>& models()
{
    static const std::array<PageModel, CYRILLIC_PAGES> pages = {modelOf(text_facts::CP866), modelOf(text_facts::CP1251),
                                                                modelOf(text_facts::KOI8_R),
                                                                modelOf(text_facts::ISO_8859_5)};
    return pages;
}

}  // namespace

std::array<PageScore, CYRILLIC_PAGES> scorePages(const TextSample& sample)
{
    std::array<PageScore, CYRILLIC_PAGES> scores{};
    for (int page = 0; page < CYRILLIC_PAGES; ++page) {
        const PageModel& model = models()[page];
        PageScore& score = scores[page];
        const bool rare = page == static_cast<int>(CyrillicPage::Koi8r)
                          || page == static_cast<int>(CyrillicPage::Iso88595);
        score.logLikelihood = rare ? RARE_PAGE : 0;
        for (int code = 0; code < 128; ++code) {
            const double count = sample.byCode[code];
            if (count == 0)
                continue;
            score.logLikelihood += count * model.alone[code] + sample.starting[code] * model.starting[code]
                                   + sample.ending[code] * model.ending[code] + sample.thirds[code] * model.thirds[code]
                                   + sample.fourths[code] * model.fourths[code];
            switch (model.symbols[code].kind) {
            case Kind::Letter:
                score.letters += count;
                score.inLatinWords += sample.inLatinWords[code];
                break;
            case Kind::OtherLetter:
                score.otherLetters += count;
                break;
            case Kind::Punctuation:
            case Kind::Symbol:
                score.signs += count;
                break;
            case Kind::Graphic:
            case Kind::Unlikely:
                break;
            }
        }
        for (const std::uint16_t pair : sample.pairsSeen) {
            const double count = sample.pairs[pair];
            score.logLikelihood += count * model.pairs[pair];
            const Symbol& first = model.symbols[pair >> 7];
            const Symbol& second = model.symbols[pair & 0x7F];
            if (letterBeside(first, second, ODD_BESIDE_LETTER))
                score.oddInWords += count;
            if (letterBeside(first, second, {Kind::Graphic}))
                score.graphicsBesideLetters += count;
        }
    }
    return scores;
}

const char* likeliestLatinPage(const TextSample& sample)
{
    // The bytes in words with Latin letters where there are any: frames and signs aside.
    const bool inLatinWords = sample.highInLatinWords > 0;
    const auto& counts = inLatinWords ? sample.inLatinWords : sample.byCode;
    const char* likeliest = nullptr;
    double most = 0.5 * static_cast<double>(inLatinWords ? sample.highInLatinWords : sample.high);
    for (const text_facts::LatinPage& page : text_facts::LATIN_PAGES) {
        double letters = 0;
        for (int code = 0; code < 128; ++code) {
            if ((page.letters[code / 64] >> (code % 64)) & 1)
                letters += counts[code];
        }
        if (letters > most) {
            most = letters;
            likeliest = page.name;
        }
    }
    return likeliest;
}

// A value is read alone: pseudographics right beside a letter, which the sample's reading weighs
// over the whole table, count against the page at once.
constexpr double VALUE_GRAPHIC_BY_LETTER = -6;
// The likelihood per upper-half byte below which a word reads as no Russian in a page.
constexpr double WORD_LEVEL = -5.5;

void scoreValue(ValueScore& score, const unsigned char* bytes, std::size_t length)
{
    const PageModel* const pages[2] = {&models()[static_cast<int>(CyrillicPage::Cp866)],
                                       &models()[static_cast<int>(CyrillicPage::Cp1251)]};
    double word[2] = {0, 0};
    double wordHigh = 0;
    bool wordLatin = false;
    for (std::size_t at = 0; at < length; ++at) {
        const unsigned char byte = bytes[at];
        const unsigned char before = at > 0 ? bytes[at - 1] : ' ';
        const unsigned char after = at + 1 < length ? bytes[at + 1] : ' ';
        if (byte >= 0x80) {
            const int code = byte - 0x80;
            const bool run = before == byte && at >= 2 && bytes[at - 2] == byte;
            const bool fourth = run && at >= 3 && bytes[at - 3] == byte;
            for (int p = 0; p < 2; ++p) {
                const PageModel& model = *pages[p];
                double likelihood = model.alone[code];
                if (!inWord(before))
                    likelihood += model.starting[code];
                if (!inWord(after))
                    likelihood += model.ending[code];
                if (run)
                    likelihood += fourth ? model.fourths[code] : model.thirds[code];
                if (before >= 0x80) {
                    const int first = before - 0x80;
                    likelihood += model.pairs[static_cast<std::size_t>(first) << 7 | code];
                    if (letterBeside(model.symbols[first], model.symbols[code], {Kind::Graphic}))
                        likelihood += VALUE_GRAPHIC_BY_LETTER;
                }
                word[p] += likelihood;
                if (model.symbols[code].kind == Kind::Letter)
                    score.letters[p] += 1;
                else if (model.symbols[code].kind == Kind::OtherLetter)
                    score.otherLetters[p] += 1;
            }
            score.high += 1;
            wordHigh += 1;
        } else if (isLatin(byte)) {
            wordLatin = wordLatin || !looksCyrillic(byte);
        }
        if (!inWord(after)) {
            score.highInLatinWords += wordLatin ? wordHigh : 0;
            wordLatin = false;
        }
        if (wordHigh > 0 && !inWord(after)) {
            const double margin = word[0] - word[1];
            score.eitherPage += std::max(word[0], word[1]) - std::log(2.0);
            for (int p = 0; p < 2; ++p) {
                // Clear only where it reads as Russian at all: two bad readings can differ widely.
                const double ahead = word[p] / wordHigh >= WORD_LEVEL ? (p == 0 ? margin : -margin) : 0;
                score.clearWords[p] += ahead >= WORD_CLEAR ? 1 : 0;
                score.logLikelihood[p] += word[p];
                word[p] = 0;
            }
            wordHigh = 0;
        }
    }
}

char16_t characterOf(int page, unsigned char byte)
{
    return page == 0 ? text_facts::CP866[byte - 0x80] : text_facts::CP1251[byte - 0x80];
}

bool readsAsTwoBytePage(const TextSample& sample)
{
    return sample.highRuns >= 2 && sample.oddRuns * 20 <= sample.highRuns && sample.highInLatinWords == 0;
}
