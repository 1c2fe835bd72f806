#include "recode/ValuePlan.h"

#include <algorithm>

#include "text/classifier/TextClassifier.h"
#include "text/classifier/TextSample.h"
#include "text/classifier/ValueReading.h"

namespace {

// Values read unclear alone are kept for the second look, up to this many bytes of them; any
// beyond stay unclear.
constexpr std::size_t KEPT_UNCLEAR_BYTES = std::size_t{4} << 20;

struct Planning {
    bool dosToWindows = false;
    ValueContext context;
    std::vector<ValueVerdict> verdicts;  // by value: table's fields, then memos
    std::vector<std::pair<std::uint64_t, std::string>> unclear;
    std::size_t unclearBytes = 0;
    bool lost[256] = {};

    void read(std::uint64_t index, const char* text, std::size_t length)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        ValueVerdict verdict = readValue(context, bytes, length);
        if (verdict.page == ValuePage::Unclear && unclearBytes + length <= KEPT_UNCLEAR_BYTES) {
            unclear.emplace_back(index, std::string(text, length));
            unclearBytes += length;
        }
        verdicts[index] = verdict;
    }

    // The letters of a value to recode that the recoding would turn into signs.
    void noteLost(const unsigned char* bytes, std::size_t length)
    {
        for (std::size_t at = 0; at < length; ++at) {
            const unsigned char byte = bytes[at];
            const bool lostHere = dosToWindows ? letterOfOtherDosPage(byte) && at > 0 && at + 1 < length
                                                     && dosLetter(bytes[at - 1]) && dosLetter(bytes[at + 1])
                                               : dosLacksLetter(byte);
            lost[byte] = lost[byte] || lostHere;
        }
    }
};

}  // namespace

bool planValues(TableRecoding& table, MemoPart& memo, std::size_t windowBytes, bool dosToWindows, ValuePlan& plan,
                std::string& reason)
{
    Planning planning;
    planning.dosToWindows = dosToWindows;
    std::uint64_t fields = 0;
    // The table's fields first, then the memos, in one run of indices.
    std::vector<ValueVerdict>& verdicts = planning.verdicts;
    if (!table.forEachValue([&](std::uint64_t index, const char* text, std::size_t length) {
            if (index >= verdicts.size())
                verdicts.resize(std::max<std::size_t>(index + 1, verdicts.size() * 2));
            fields = std::max(fields, index + 1);
            planning.read(index, text, length);
        })) {
        reason = table.reason();
        return false;
    }
    verdicts.resize(fields + (memo.file ? memo.textBlocks.size() : 0));
    if (memo.file
        && !forEachMemo(
            memo, windowBytes,
            [&](std::size_t index, const char* text, std::size_t length) {
                planning.read(fields + index, text, length);
            },
            reason))
        return false;
    // The values unclear alone, with the table's own letters.
    for (const auto& [index, text] : planning.unclear)
        verdicts[index] =
            readValueInContext(planning.context, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const ValueCounts counts = settleVerdicts(verdicts);
    plan.inPage[0] = counts.inPage[0];
    plan.inPage[1] = counts.inPage[1];
    plan.unclear = counts.unclear;
    const ValuePage source = dosToWindows ? ValuePage::Cp866 : ValuePage::Cp1251;
    plan.fields.assign(fields, false);
    plan.memos.assign(verdicts.size() - fields, false);
    for (std::uint64_t index = 0; index < verdicts.size(); ++index) {
        if (verdicts[index].page == source)
            (index < fields ? plan.fields[index] : plan.memos[index - fields]) = true;
    }
    if (plan.unclear > 0)
        return true;
    // What the values to recode would lose: read again, now that they are known.
    const auto noteLost = [&](bool recoded, const char* text, std::size_t length) {
        if (recoded)
            planning.noteLost(reinterpret_cast<const unsigned char*>(text), length);
    };
    if (!table.forEachValue([&](std::uint64_t index, const char* text, std::size_t length) {
            noteLost(plan.fields[index], text, length);
        })) {
        reason = table.reason();
        return false;
    }
    if (memo.file
        && !forEachMemo(
            memo, windowBytes,
            [&](std::size_t index, const char* text, std::size_t length) { noteLost(plan.memos[index], text, length); },
            reason))
        return false;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (planning.lost[byte])
            plan.lostLetters += static_cast<char>(byte);
    }
    return true;
}
