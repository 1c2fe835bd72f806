// The 16-byte block of the byte translation, written in the compiler's generic vectors: SSE2 on
// x86-64, the processor's own vector instructions (or plain code) elsewhere. Blocks of ASCII and
// the two letter runs are done with vector arithmetic; any other block byte by byte through the
// table, as SSE2 has no byte shuffle to look up 16 bytes at once (the entries of those bytes as
// a sum of one compare-and-add step for each run of the table take some twenty times as long).
// Included by each form that uses it, so that it is compiled for that form's instruction set:
// everything here has internal linkage.
#pragma once

#include <cstdint>
#include <cstring>

#include "text/translation/TablePlan.h"

namespace bytetranslation {
namespace {

using Bytes = unsigned char __attribute__((vector_size(16)));
using SignedBytes = signed char __attribute__((vector_size(16)));

// A comparison's result (all ones or zero in each byte) as bytes.
template <typename Comparison>
Bytes mask(Comparison comparison)
{
    return reinterpret_cast<Bytes>(comparison);
}

bool anySet(Bytes bytes)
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

}  // namespace
}  // namespace bytetranslation
