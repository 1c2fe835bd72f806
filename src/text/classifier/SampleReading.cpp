#include "text/classifier/SampleReading.h"

#include <algorithm>
#include <array>

#include "text/classifier/PageReading.h"

namespace {

// The sample's reading. A page is read when its reading is likelier than every other page's by
// LEANING nats (natural-log units of likelihood), clearly by CLEAR nats; a text whose likelihood
// as Russian, per byte from 0x80 up, stays below RUSSIAN_LEVEL in every page is no Russian text.
constexpr double LEANING = 3;
constexpr double CLEAR = 6;
constexpr double RUSSIAN_LEVEL = -6;
// UTF-8 wins when at most one sequence in this many is broken or unlikely.
constexpr std::uint64_t UTF8_FAULTS_PER = 100;
// Bytes from 0x80 up in words with Latin letters, as accented letters of another page give, more
// often than one in this many, or letters of a page in such words as often: another language.
constexpr double LATIN_WORDS_PER = 5;
// Pseudographics right beside a letter more often than once in this many letters (as a two-byte
// page read as CP866 gives), or this many times more Latin letters than Russian ones in the
// values looked at: no Russian text.
constexpr double GRAPHICS_BESIDE_PER = 3;
constexpr double LATIN_LETTERS_PER = 10;
// Cyrillic letters of other languages, and symbols or letters of other languages right beside a
// Russian letter, more often than one in this many letters: not Russian.
constexpr double OTHER_LETTERS_PER = 50;
// Words read each as CP866 or CP1251 must be likelier by this many nats than the text as a rarer page.
constexpr double MIXED_OVER_RARE = 6;

// Where the letters of another page stand between Russian ones: another language's letters, or
// values of both Russian pages in one table.
const char* const OTHER_CYRILLIC_LANGUAGE =
    "кириллица другого языка (украинский, белорусский, ...), CP1125 или CP866 и CP1251 вперемешку";
const char* const TWO_BYTE_PAGE = "двухбайтовая кодировка (GBK, Big5, Shift-JIS, ...)";

std::string otherPageOf(const TextSample& sample)
{
    if (readsAsTwoBytePage(sample))
        return TWO_BYTE_PAGE;
    const char* latin = likeliestLatinPage(sample);
    return latin == nullptr ? "" : latin;
}

}  // namespace

SampleReading sampleReading(const TextSample& sample)
{
    SampleReading result;
    Reading& reading = result.reading;
    const std::uint64_t faults = sample.utf8Broken + sample.utf8Unlikely;
    if (sample.utf8Sequences > 0 && faults * UTF8_FAULTS_PER <= sample.utf8Sequences) {
        reading.page = TextReading::Utf8;
        return result;
    }
    reading.page = TextReading::OtherPage;
    const double high = static_cast<double>(sample.high);
    if (static_cast<double>(sample.highInLatinWords) * LATIN_WORDS_PER > high) {
        reading.otherPage = otherPageOf(sample);
        return result;
    }
    const std::array<PageScore, CYRILLIC_PAGES> scores = scorePages(sample);
    const auto otherLanguage = [&](int page) {
        return (scores[page].otherLetters + scores[page].oddInWords) * OTHER_LETTERS_PER > scores[page].letters;
    };
    // A page reads the text as Russian where it gives letters, in letter pairs likely enough,
    // few letters of other languages, few pseudographics right beside a letter, and not far more
    // Latin letters around them than Russian ones.
    const auto plausible = [&](int page) {
        const PageScore& score = scores[page];
        return score.letters > 0 && score.logLikelihood / high >= RUSSIAN_LEVEL && !otherLanguage(page)
               && score.inLatinWords * LATIN_WORDS_PER <= score.letters
               && score.graphicsBesideLetters * GRAPHICS_BESIDE_PER <= score.letters
               && static_cast<double>(sample.latinLetters) <= LATIN_LETTERS_PER * score.letters;
    };
    int best = -1;
    int likeliest = -1;  // of the pages that give letters, plausible or not
    for (int page = 0; page < CYRILLIC_PAGES; ++page) {
        if (scores[page].letters > 0 && (likeliest < 0 || scores[page].logLikelihood > scores[likeliest].logLikelihood))
            likeliest = page;
        if (plausible(page) && (best < 0 || scores[page].logLikelihood > scores[best].logLikelihood))
            best = page;
    }
    if (best < 0) {
        // No letters to go by: signs alone (№, °, quotes) in text of no Latin words could be
        // either page's where they are signs in it.
        const auto signsOnly = [&](CyrillicPage page) { return scores[static_cast<int>(page)].signs == high; };
        const bool latinText = static_cast<double>(sample.latinLetters) > LATIN_LETTERS_PER * high;
        if ((signsOnly(CyrillicPage::Cp866) || signsOnly(CyrillicPage::Cp1251)) && !latinText) {
            reading.page = TextReading::Undecided;
            reading.could866 = signsOnly(CyrillicPage::Cp866);
            reading.could1251 = signsOnly(CyrillicPage::Cp1251);
        } else if (likeliest >= 0 && otherLanguage(likeliest)
                   && scores[likeliest].logLikelihood / high >= RUSSIAN_LEVEL) {
            reading.otherPage = OTHER_CYRILLIC_LANGUAGE;
            reading.otherCyrillic = true;
            result.wordsMayMix = true;
        } else {
            reading.otherPage = otherPageOf(sample);
        }
        return result;
    }
    double second = -1e300;
    for (int page = 0; page < CYRILLIC_PAGES; ++page) {
        if (page != best && plausible(page))
            second = std::max(second, scores[page].logLikelihood);
    }
    const double margin = scores[best].logLikelihood - second;
    if (margin < LEANING) {
        const auto could = [&](CyrillicPage page) {
            const int p = static_cast<int>(page);
            return plausible(p) && scores[p].logLikelihood >= scores[best].logLikelihood - LEANING;
        };
        reading.page = TextReading::Undecided;
        reading.could866 = could(CyrillicPage::Cp866);
        reading.could1251 = could(CyrillicPage::Cp1251);
        reading.couldKoi8r = could(CyrillicPage::Koi8r);
        result.mayBeMixed = true;
        result.wordsMayMix = true;
        return result;
    }
    // Text of both Russian pages can read best as a rarer page as a whole, and far better still with
    // each word read as the likelier of the two: where every value looked at was read so.
    if ((best == static_cast<int>(CyrillicPage::Koi8r) || best == static_cast<int>(CyrillicPage::Iso88595))
        && sample.scoredBytes == sample.bytes && sample.clearWords[0] > 0 && sample.clearWords[1] > 0
        && sample.eitherPage > scores[best].logLikelihood + MIXED_OVER_RARE) {
        result.mixedWords = true;
        return result;
    }
    static constexpr TextReading PAGES[CYRILLIC_PAGES] = {TextReading::Cp866, TextReading::Cp1251, TextReading::Koi8r,
                                                          TextReading::Iso88595};
    reading.page = PAGES[best];
    reading.clear = margin >= CLEAR;
    result.mayBeMixed = reading.page == TextReading::Cp866 || reading.page == TextReading::Cp1251;
    result.wordsMayMix = result.mayBeMixed;
    return result;
}
