// What the forms of the byte translation share, internal to src/text/translation/: a table's plan
// for the vector forms, the forms themselves, the 16-byte block and the walk over the blocks.
//
// Each form's file is compiled for its own instruction set (Avx2Form.cpp for AVX2), and includes
// this header. So that the linker can never pick one form's copy of a function for another form,
// every function defined here has internal linkage: only the types and the forms' own entry
// points are shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/translation/ByteTranslation.h"

namespace bytetranslation {

// Bytes first..last become byte + distance (mod 256).
struct Run {
    unsigned char first;
    unsigned char last;
    unsigned char distance;
};

// What the vector forms know of a table, worked out once per table.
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

using PlannedForm = void (*)(const TablePlan& plan, char* bytes, std::size_t length);

void translateScalar(const ByteTable& table, char* bytes, std::size_t length);
void translate16(const TablePlan& plan, char* bytes, std::size_t length);
#if defined(__x86_64__)
void translateAvx2(const TablePlan& plan, char* bytes, std::size_t length);
#endif

namespace {

// ---------------------------------------------------------------------------------------------
// The plan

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

// ---------------------------------------------------------------------------------------------
// The 16-byte block, written in the compiler's generic vectors: SSE2 on x86-64, the processor's
// own vector instructions (or plain code) elsewhere. Blocks of ASCII and the two letter runs are
// done with vector arithmetic; any other block byte by byte through the table, as SSE2 has no
// byte shuffle to look up 16 bytes at once (the entries of those bytes as a sum of one
// compare-and-add step for each run of the table take some twenty times as long).

using Bytes = unsigned char __attribute__((vector_size(16)));
using SignedBytes = signed char __attribute__((vector_size(16)));

// A comparison's result (all ones or zero in each byte) as bytes.
template <typename Comparison>
Bytes mask(Comparison comparison)
{
    return reinterpret_cast<Bytes>(comparison);
}

inline bool anySet(Bytes bytes)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &bytes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

class Block16 {
public:
    static constexpr std::size_t SIZE = sizeof(Bytes);

    explicit Block16(const TablePlan& plan)
        : table_(*plan.table),
          asciiKept_(plan.asciiKept),
          first0_(Bytes{} + plan.runs[0].first),
          width0_(Bytes{} + static_cast<unsigned char>(plan.runs[0].last - plan.runs[0].first)),
          distance0_(Bytes{} + plan.runs[0].distance),
          first1_(Bytes{} + plan.runs[1].first),
          width1_(Bytes{} + static_cast<unsigned char>(plan.runs[1].last - plan.runs[1].first)),
          distance1_(Bytes{} + plan.runs[1].distance)
    {
    }

    void operator()(const char* source, char* destination) const
    {
        Bytes bytes;
        std::memcpy(&bytes, source, SIZE);
        if (asciiKept_) {
            const Bytes run0 = mask(static_cast<Bytes>(bytes - first0_) <= width0_);
            const Bytes run1 = mask(static_cast<Bytes>(bytes - first1_) <= width1_);
            if (!anySet(mask(reinterpret_cast<SignedBytes>(bytes) < 0) & ~(run0 | run1))) {
                const Bytes result = bytes + (run0 & distance0_) + (run1 & distance1_);
                std::memcpy(destination, &result, SIZE);
                return;
            }
        }
        for (std::size_t at = 0; at < SIZE; ++at)
            destination[at] = static_cast<char>(table_[static_cast<unsigned char>(source[at])]);
    }

private:
    const ByteTable& table_;
    bool asciiKept_;
    Bytes first0_, width0_, distance0_;
    Bytes first1_, width1_, distance1_;
};

// ---------------------------------------------------------------------------------------------
// The walk of a vector form over its blocks

// Block(source, destination) translates Block::SIZE bytes; source and destination are the same
// or apart. A last, partial block overlaps the one before it: it is translated from the original
// bytes first and stored last, over bytes that already hold the same result. A text shorter
// than a block goes to shorter(bytes, length).
template <typename Block, typename Shorter>
inline void translateInBlocks(const Block& block, char* bytes, std::size_t length, const Shorter& shorter)
{
    constexpr std::size_t SIZE = Block::SIZE;
    if (length < SIZE) {
        shorter(bytes, length);
        return;
    }
    char last[SIZE];
    block(bytes + length - SIZE, last);
    for (std::size_t at = 0; at + SIZE < length; at += SIZE)
        block(bytes + at, bytes + at);
    std::memcpy(bytes + length - SIZE, last, SIZE);
}

}  // namespace
}  // namespace bytetranslation
