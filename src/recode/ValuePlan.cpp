/*
 * Reads every field value and then every memo into one list of verdicts, settles them only once
 * all are in, and marks those in the source page for recoding. A failed read stops the work before
 * the plan is touched.
 */
#include "recode/ValuePlan.h"

#include "text/classifier/ValueReading.h"

bool planValues(TableRecoding& table, MemoPart& memo, std::size_t windowBytes, bool dosToWindows, ValuePlan& plan,
                std::string& reason)
{
    // The table's fields first, then the memos, one after another.
    ValueReading reading;
    const auto read = [&](const char* text, std::size_t length) {
        readNextValue(reading, reinterpret_cast<const unsigned char*>(text), length);
    };
    if (!table.forEachValue(read)) {
        reason = table.reason();
        return false;
    }
    // Taken between the two readings, this count parts the list: with 6 field values and 8
    // verdicts, indexes 6 and 7 are memos 0 and 1.
    const std::size_t fields = reading.verdicts.size();
    if (memo.file && !forEachMemo(memo, windowBytes, read, reason))
        return false;
    const ValueCounts counts = settleValues(reading);
    plan.inPage[0] = counts.inPage[0];
    plan.inPage[1] = counts.inPage[1];
    plan.unclear = counts.unclear;
    const ValuePage source = dosToWindows ? ValuePage::Cp866 : ValuePage::Cp1251;
    plan.fields.assign(fields, false);
    plan.memos.assign(reading.verdicts.size() - fields, false);
    for (std::size_t index = 0; index < reading.verdicts.size(); ++index) {
        if (reading.verdicts[index].page == source)
            (index < fields ? plan.fields[index] : plan.memos[index - fields]) = true;
    }
    plan.lostLetters = lostLetters(reading, source);
    return true;
}
