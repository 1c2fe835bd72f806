// What the vector forms of the byte translation know of a table, worked out once per table.
#pragma once

#include <cstddef>

#include "text/translation/ByteTranslation.h"

namespace bytetranslation {

// Bytes first..last become byte + distance (mod 256).
struct Run {
    unsigned char first;
    unsigned char last;
    unsigned char distance;
};

struct TablePlan {
    const ByteTable* table;
    // Bytes 0x00..0x7F stay as they are.
    bool asciiKept;
    // The two longest runs of 0x80..0xFF (the letters of a Cyrillic code page).
    Run runs[2];
    // For 16-entry shuffles, per half of the table (0x00..0x7F, 0x80..0xFF): with z the byte less
    // the half's start, step j applies to the bytes with z + 16 j < 0x80 (z >> 4 <= 7 - j), and the
    // exclusive or of the steps that apply, taken at z's low four bits, is the table's entry.
    unsigned char steps[2][8][16];
};

constexpr int runLength(const Run& run) { return run.last - run.first + 1; }

constexpr TablePlan planOf(const ByteTable& table)
{
    TablePlan plan{&table, true, {}, {}};
    for (int byte = 0; byte < 0x80; ++byte)
        plan.asciiKept = plan.asciiKept && table[byte] == byte;

    const auto distance = [&table](int byte) { return static_cast<unsigned char>(table[byte] - byte); };
    plan.runs[0] = plan.runs[1] = Run{0x80, 0x80, distance(0x80)};
    for (int first = 0x80; first < 0x100;) {
        int last = first;
        while (last < 0xFF && distance(last + 1) == distance(first))
            ++last;
        const Run run{static_cast<unsigned char>(first), static_cast<unsigned char>(last), distance(first)};
        if (runLength(run) > runLength(plan.runs[0])) {
            plan.runs[1] = plan.runs[0];
            plan.runs[0] = run;
        } else if (runLength(run) > runLength(plan.runs[1])) {
            plan.runs[1] = run;
        }
        first = last + 1;
    }

    // Step 0 is the half's last group of 16 entries; step j the difference of groups 7 - j and 8 - j.
    for (int half = 0; half < 2; ++half) {
        const auto group = [&](int g, int low) { return table[half * 0x80 + g * 16 + low]; };
        for (int low = 0; low < 16; ++low) {
            plan.steps[half][0][low] = group(7, low);
            for (int step = 1; step < 8; ++step)
                plan.steps[half][step][low] = static_cast<unsigned char>(group(7 - step, low) ^ group(8 - step, low));
        }
    }
    return plan;
}

using PlannedForm = void (*)(const TablePlan& plan, char* bytes, std::size_t length);

void translateScalar(const ByteTable& table, char* bytes, std::size_t length);
void translate16(const TablePlan& plan, char* bytes, std::size_t length);
#if defined(__x86_64__)
void translateAvx2(const TablePlan& plan, char* bytes, std::size_t length);
#endif

}  // namespace bytetranslation
