// Runs of bytes found 64 at a time through bit masks: the runs of bytes from 0x80 up, and the
// runs where two buffers differ.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byteruns {

constexpr std::size_t CHUNK = 64;

// Bit i set where bytes[i] is from 0x80 up, for the `count` (at most 64) bytes from `bytes`.
inline std::uint64_t highBits(const unsigned char* bytes, std::size_t count)
{
#if defined(__SSE2__)
    if (count == CHUNK) {
        std::uint64_t bits = 0;
        for (int block = 0; block < 4; ++block) {
            const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * block));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lane))} << (16 * block);
        }
        return bits;
    }
#endif
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i] >> 7) << i;
    return bits;
}

// Bit i set where a[i] and b[i] differ, for the `count` (at most 64) bytes from each.
inline std::uint64_t differingBits(const unsigned char* a, const unsigned char* b, std::size_t count)
{
#if defined(__SSE2__)
    if (count == CHUNK) {
        std::uint64_t equal = 0;
        for (int block = 0; block < 4; ++block) {
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * block));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * block));
            equal |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(left, right)))}
                     << (16 * block);
        }
        return ~equal;
    }
#endif
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i)
        bits |= std::uint64_t{a[i] != b[i]} << i;
    return bits;
}

// How runs of bytes are given: as they are, or with every gap of one byte between two of them
// filled, so that words one blank apart are one run.
enum class Gaps { Kept, OneByteFilled };

// `bits` with its gaps of one unset bit filled, where `before` and `after` are the words around it.
inline std::uint64_t withOneBitGapsFilled(std::uint64_t before, std::uint64_t bits, std::uint64_t after)
{
    const std::uint64_t setBelow = bits << 1 | before >> 63;
    const std::uint64_t setAbove = bits >> 1 | after << 63;
    return bits | (setBelow & setAbove);
}

// Calls run(begin, end) for each run of set bits over [0, length), in order, where bitsAt(at,
// count) gives the bits of the `count` (at most 64) positions from `at`; it is called once for
// each chunk, in order.
template <Gaps GAPS = Gaps::Kept, typename BitsAt, typename Run>
void forEachRunOfBits(std::size_t length, BitsAt bitsAt, Run run)
{
    constexpr std::size_t NONE = SIZE_MAX;
    // Positions past the end read as unset, so a run open at the end closes there.
    const auto chunkAt = [&](std::size_t at) -> std::uint64_t {
        if (at >= length)
            return 0;
        const std::size_t count = length - at < CHUNK ? length - at : CHUNK;
        const std::uint64_t bits = bitsAt(at, count);
        return count == CHUNK ? bits : bits & ((std::uint64_t{1} << count) - 1);
    };
    std::size_t open = NONE;  // where the run still open began
    std::uint64_t before = 0;
    std::uint64_t current = chunkAt(0);
    for (std::size_t at = 0; at < length; at += CHUNK) {
        const std::uint64_t after = GAPS == Gaps::OneByteFilled ? chunkAt(at + CHUNK) : 0;
        const std::uint64_t bits = GAPS == Gaps::OneByteFilled ? withOneBitGapsFilled(before, current, after) : current;
        const std::size_t count = length - at < CHUNK ? length - at : CHUNK;
        std::size_t i = 0;
        while (i < count) {
            if (open == NONE) {
                const std::uint64_t rest = bits >> i;
                if (rest == 0)
                    break;
                i += static_cast<std::size_t>(std::countr_zero(rest));
                open = at + i;
            }
            const std::uint64_t unset = ~bits >> i;
            if (unset == 0)
                break;  // the run goes on into the next chunk
            i += static_cast<std::size_t>(std::countr_zero(unset));
            run(open, at + i);
            open = NONE;
        }
        before = current;
        current = GAPS == Gaps::OneByteFilled ? after : chunkAt(at + CHUNK);
    }
    if (open != NONE)
        run(open, length);
}

// Calls run(begin, end) for each run of bytes from 0x80 up in text[0, length).
template <Gaps GAPS = Gaps::Kept, typename Run>
void forEachHighRun(const char* text, std::size_t length, Run run)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    forEachRunOfBits<GAPS>(
        length, [&](std::size_t at, std::size_t count) { return highBits(bytes + at, count); }, run);
}

// The same where only the bytes whose bits are set in `mask` count: bytes[64 k, 64 k + 64)
// are masked by mask[k % maskWords].
template <Gaps GAPS = Gaps::Kept, typename Run>
void forEachMaskedHighRun(const char* text, std::size_t length, const std::uint64_t* mask, std::size_t maskWords,
                          Run run)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t word = 0;
    forEachRunOfBits<GAPS>(
        length,
        [&](std::size_t at, std::size_t count) {
            const std::uint64_t bits = highBits(bytes + at, count) & mask[word];
            word = word + 1 == maskWords ? 0 : word + 1;
            return bits;
        },
        run);
}

// Calls run(begin, end) for each run where a[0, length) and b[0, length) differ.
template <Gaps GAPS = Gaps::Kept, typename Run>
void forEachDifferingRun(const char* a, const char* b, std::size_t length, Run run)
{
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    forEachRunOfBits<GAPS>(
        length, [&](std::size_t at, std::size_t count) { return differingBits(left + at, right + at, count); }, run);
}

}  // namespace byteruns
