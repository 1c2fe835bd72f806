#include "text/classifier/ValueReading.h"

#include <cmath>
#include <unordered_map>

#include "text/classifier/PageReading.h"
#include "text/classifier/TextSample.h"

namespace {

// A value reads as a page when its reading there is likelier by VALUE_CLEAR nats (natural-log
// units), and is no Russian text of either page when its likelihood per upper-half byte stays
// below RUSSIAN_LEVEL (frames and signs alone are text of their page too). With the context the margin needed is
// CONTEXT_CLEAR.
constexpr double VALUE_CLEAR = 6;
constexpr double VALUE_VERY_CLEAR = 12;
constexpr double CONTEXT_CLEAR = 4;
constexpr double RUSSIAN_LEVEL = -7;
// A value that is only pseudographics in CP866 is CP1251 where it gives this many letters there,
// reading this well a byte.
constexpr double CAPITALS_LETTERS = 3;
constexpr double CAPITALS_LEVEL = -6.5;
// A page with this many values or fewer in a table is believed only where each reads very clearly.
constexpr std::uint64_t FEW_VALUES = 2;

// Whether every upper-half byte of the value stands in a well-formed UTF-8 sequence of a
// character text holds, and there is one: text of neither page.
bool readsAsUtf8(const unsigned char* bytes, std::size_t length)
{
    bool sequence = false;
    for (std::size_t at = 0; at < length;) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int more = 0;
        char32_t character = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1, character = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            more = 2, character = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            more = 3, character = lead & 0x07;
        else
            return false;
        for (int i = 1; i <= more; ++i) {
            if (at + static_cast<std::size_t>(i) >= length || (bytes[at + i] & 0xC0) != 0x80)
                return false;
            character = character << 6 | (bytes[at + i] & 0x3F);
        }
        if (!likelyCharacter(character))
            return false;
        sequence = true;
        at += static_cast<std::size_t>(more) + 1;
    }
    return sequence;
}

// Whether a value without a CP866 letter holds a drawn line, three of one byte: CP1251 capitals
// (and і, ї) alone read as CP866 pseudographics too, but hardly ever three of one in a row.
bool drawnLine(const unsigned char* bytes, std::size_t length)
{
    for (std::size_t at = 2; at < length; ++at) {
        if (bytes[at] >= 0x80 && bytes[at] == bytes[at - 1] && bytes[at] == bytes[at - 2])
            return true;
    }
    return false;
}

ValueVerdict verdictOf(const ValueScore& score, double margin, double needed, const unsigned char* bytes,
                       std::size_t length)
{
    ValueVerdict verdict;
    if (score.high == 0)
        return verdict;
    const int page = margin >= 0 ? 0 : 1;
    if (page == 0 && score.letters[0] == 0 && !drawnLine(bytes, length)) {
        // No CP866 text: CP1251 capitals where they read well as Russian ("ЭЙХМАН", "Ш. ЩОРСА").
        const bool capitals = score.letters[1] >= CAPITALS_LETTERS && score.otherLetters[1] == 0
                              && score.logLikelihood[1] / score.high >= CAPITALS_LEVEL;
        verdict.page = capitals ? ValuePage::Cp1251 : ValuePage::Unclear;
        return verdict;
    }
    // Another language's letters (і, ў, ...) make no value of a Russian page: Ukrainian or
    // Belarusian text reads word by word as either page.
    const bool russian = score.logLikelihood[page] / score.high >= RUSSIAN_LEVEL && score.otherLetters[page] == 0;
    if (std::abs(margin) < needed || !russian) {
        verdict.page = ValuePage::Unclear;
        return verdict;
    }
    verdict.page = page == 0 ? ValuePage::Cp866 : ValuePage::Cp1251;
    verdict.veryClear = std::abs(margin) >= VALUE_VERY_CLEAR;
    return verdict;
}

}  // namespace

ValueVerdict readValue(ValueContext& context, const unsigned char* bytes, std::size_t length)
{
    ValueScore score;
    scoreValue(score, bytes, length);
    // UTF-8, or letters of another language's page in its words: neither page's text.
    if (score.high > 0 && (readsAsUtf8(bytes, length) || score.highInLatinWords > 0))
        return {ValuePage::Unclear, false};
    const ValueVerdict verdict =
        verdictOf(score, score.logLikelihood[0] - score.logLikelihood[1], VALUE_CLEAR, bytes, length);
    if (verdict.page == ValuePage::Cp866 || verdict.page == ValuePage::Cp1251) {
        auto& counts = context.bytes[verdict.page == ValuePage::Cp866 ? 0 : 1];
        for (std::size_t at = 0; at < length; ++at) {
            if (bytes[at] >= 0x80) {
                ++counts[bytes[at] - 0x80];
                ++context.total;
            }
        }
    }
    return verdict;
}

ValueVerdict readValueInContext(const ValueContext& context, const unsigned char* bytes, std::size_t length)
{
    ValueScore score;
    scoreValue(score, bytes, length);
    if (score.high == 0)
        return {};
    if (readsAsUtf8(bytes, length) || score.highInLatinWords > 0)
        return {ValuePage::Unclear, false};
    // How often the table's clear values hold each character.
    std::unordered_map<char16_t, double> characters;
    for (int page = 0; page < 2; ++page) {
        for (int code = 0; code < 128; ++code) {
            if (context.bytes[page][code] > 0)
                characters[characterOf(page, static_cast<unsigned char>(0x80 + code))] +=
                    static_cast<double>(context.bytes[page][code]);
        }
    }
    const double total = static_cast<double>(context.total) + 64;
    double inContext[2] = {0, 0};
    for (std::size_t at = 0; at < length; ++at) {
        if (bytes[at] < 0x80)
            continue;
        for (int page = 0; page < 2; ++page) {
            const auto found = characters.find(characterOf(page, bytes[at]));
            inContext[page] += std::log(((found == characters.end() ? 0.0 : found->second) + 0.5) / total);
        }
    }
    const double margin = score.logLikelihood[0] + inContext[0] - score.logLikelihood[1] - inContext[1];
    return verdictOf(score, margin, CONTEXT_CLEAR, bytes, length);
}

ValueCounts settleVerdicts(std::vector<ValueVerdict>& verdicts)
{
    ValueCounts counts;
    std::uint64_t weak[2] = {};
    for (const ValueVerdict& verdict : verdicts) {
        if (verdict.page == ValuePage::Cp866 || verdict.page == ValuePage::Cp1251) {
            const int page = verdict.page == ValuePage::Cp866 ? 0 : 1;
            ++counts.inPage[page];
            weak[page] += verdict.veryClear ? 0 : 1;
        } else if (verdict.page == ValuePage::Unclear) {
            ++counts.unclear;
        }
    }
    for (int page = 0; page < 2; ++page) {
        if (counts.inPage[page] > FEW_VALUES || weak[page] == 0)
            continue;
        const ValuePage doubted = page == 0 ? ValuePage::Cp866 : ValuePage::Cp1251;
        for (ValueVerdict& verdict : verdicts) {
            if (verdict.page == doubted && !verdict.veryClear)
                verdict.page = ValuePage::Unclear;
        }
        counts.unclear += weak[page];
        counts.inPage[page] -= weak[page];
    }
    return counts;
}
