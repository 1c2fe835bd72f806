// The byte translation 16 bytes at a time: the SSE2 form on x86-64, the portable one elsewhere.
#include "text/translation/TranslationInternals.h"

namespace bytetranslation {

void translate16(const TablePlan& plan, char* bytes, std::size_t length)
{
    translateInBlocks(Block16(plan), bytes, length, [&plan](char* shorter, std::size_t shorterLength) {
        translateScalar(*plan.table, shorter, shorterLength);
    });
}

}  // namespace bytetranslation
