#include "text/classifier/ValueReading.h"

#include <cmath>
#include <unordered_map>

#include "text/classifier/PageReading.h"
#include "text/classifier/TextClassifier.h"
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
// Values read unclear alone are kept for the second look, up to this many bytes of them; any
// beyond stay unclear.
constexpr std::size_t KEPT_UNCLEAR_BYTES = std::size_t{4} << 20;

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

// UTF-8, or letters of another language's page in its words: neither page's text.
bool neitherPage(const ValueScore& score, const unsigned char* bytes, std::size_t length)
{
    return score.high > 0 && (readsAsUtf8(bytes, length) || score.highInLatinWords > 0);
}

// Notes the letters that recoding the value from its page would lose.
void noteLost(ValueReading& reading, ValuePage page, const unsigned char* bytes, std::size_t length)
{
    if (page != ValuePage::Cp866 && page != ValuePage::Cp1251)
        return;
    const bool dos = page == ValuePage::Cp866;
    std::array<bool, 256>& lost = reading.lost[dos ? 0 : 1];
    for (std::size_t at = 0; at < length; ++at) {
        if (dos ? otherDosLetterAt(bytes, length, at) : dosLacksLetter(bytes[at]))
            lost[bytes[at]] = true;
    }
}

// The natural log of the share each character of each page has among the clear values' characters.
std::array<std::array<double, 128>, 2> contextShares(const ValueContext& context)
{
    std::unordered_map<char16_t, double> characters;
    for (int page = 0; page < 2; ++page) {
        for (int code = 0; code < 128; ++code) {
            if (context.bytes[page][code] > 0)
                characters[characterOf(page, static_cast<unsigned char>(0x80 + code))] +=
                    static_cast<double>(context.bytes[page][code]);
        }
    }
    const double total = static_cast<double>(context.total) + 64;
    std::array<std::array<double, 128>, 2> shares{};
    for (int page = 0; page < 2; ++page) {
        for (int code = 0; code < 128; ++code) {
            const auto found = characters.find(characterOf(page, static_cast<unsigned char>(0x80 + code)));
            shares[page][code] = std::log(((found == characters.end() ? 0.0 : found->second) + 0.5) / total);
        }
    }
    return shares;
}

ValueVerdict readInContext(const std::array<std::array<double, 128>, 2>& shares, const unsigned char* bytes,
                           std::size_t length)
{
    ValueScore score;
    scoreValue(score, bytes, length);
    if (neitherPage(score, bytes, length))
        return {ValuePage::Unclear, false};
    double inContext[2] = {score.logLikelihood[0], score.logLikelihood[1]};
    for (std::size_t at = 0; at < length; ++at) {
        if (bytes[at] >= 0x80) {
            for (int page = 0; page < 2; ++page)
                inContext[page] += shares[page][bytes[at] - 0x80];
        }
    }
    return verdictOf(score, inContext[0] - inContext[1], CONTEXT_CLEAR, bytes, length);
}

}  // namespace

void readNextValue(ValueReading& reading, const unsigned char* bytes, std::size_t length)
{
    ValueScore score;
    scoreValue(score, bytes, length);
    const ValueVerdict verdict =
        neitherPage(score, bytes, length)
            ? ValueVerdict{ValuePage::Unclear, false}
            : verdictOf(score, score.logLikelihood[0] - score.logLikelihood[1], VALUE_CLEAR, bytes, length);
    if (verdict.page == ValuePage::Cp866 || verdict.page == ValuePage::Cp1251) {
        auto& counts = reading.context.bytes[verdict.page == ValuePage::Cp866 ? 0 : 1];
        for (std::size_t at = 0; at < length; ++at) {
            if (bytes[at] >= 0x80) {
                ++counts[bytes[at] - 0x80];
                ++reading.context.total;
            }
        }
        noteLost(reading, verdict.page, bytes, length);
    } else if (verdict.page == ValuePage::Unclear && reading.unclearBytes + length <= KEPT_UNCLEAR_BYTES) {
        reading.unclear.emplace_back(reading.verdicts.size(),
                                     std::string(reinterpret_cast<const char*>(bytes), length));
        reading.unclearBytes += length;
    }
    reading.verdicts.push_back(verdict);
}

ValueCounts settleValues(ValueReading& reading)
{
    std::vector<ValueVerdict>& verdicts = reading.verdicts;
    if (!reading.unclear.empty()) {
        const auto shares = contextShares(reading.context);
        for (const auto& [index, text] : reading.unclear) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            verdicts[index] = readInContext(shares, bytes, text.size());
            noteLost(reading, verdicts[index].page, bytes, text.size());
        }
    }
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

std::string lostLetters(const ValueReading& reading, ValuePage page)
{
    std::string letters;
    const std::array<bool, 256>& lost = reading.lost[page == ValuePage::Cp866 ? 0 : 1];
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (lost[byte])
            letters += static_cast<char>(byte);
    }
    return letters;
}
