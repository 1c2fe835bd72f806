// The byte translation on AVX2, for the processors that have it (chosen at run time): 32 bytes
// at a time with 16-entry shuffles, eight for each half of the table that a block needs (see
// TablePlan::steps), and nothing to do for a block of ASCII where the table keeps ASCII. (A path
// of vector arithmetic for blocks of letters, as the 16-byte form has, is no faster here.) Texts
// shorter than 32 bytes go 16 bytes at a time, and shorter than 16 byte by byte.
//
// The build compiles this file, and this file only, for AVX2 (-mavx2): apart from translateAvx2
// everything in it has internal linkage, so that no other file can end up with its copy of a
// function.
#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "Avx2Form.cpp is compiled with -mavx2 (src/text/CMakeLists.txt)"
#endif

#include <cstddef>
#include <immintrin.h>

#include "text/translation/TranslationInternals.h"

namespace bytetranslation {
namespace {

// The entries of one half of the table for the bytes of that half, zero for the others.
// `offsets` are the bytes less the half's start.
__m256i lookUpHalf(const unsigned char (&steps)[8][16], __m256i offsets)
{
    const auto step = [&steps](int j) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(steps[j])));
    };
    const __m256i sixteen = _mm256_set1_epi8(16);
    __m256i entries = _mm256_shuffle_epi8(step(0), offsets);
    for (int j = 1; j < 8; ++j) {
        // Saturating, so that the bytes of the other half stay above 0x7F.
        offsets = _mm256_adds_epu8(offsets, sixteen);
        entries = _mm256_xor_si256(entries, _mm256_shuffle_epi8(step(j), offsets));
    }
    return entries;
}

class Avx2Block {
public:
    static constexpr std::size_t SIZE = 32;

    explicit Avx2Block(const TablePlan& plan) : plan_(plan) {}

    void operator()(const char* source, char* destination) const
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), translated(bytes));
    }

private:
    __m256i translated(__m256i bytes) const
    {
        const __m256i upper = _mm256_xor_si256(bytes, _mm256_set1_epi8(static_cast<char>(0x80)));
        if (!plan_.asciiKept)
            return _mm256_xor_si256(lookUpHalf(plan_.steps[0], bytes), lookUpHalf(plan_.steps[1], upper));
        if (_mm256_movemask_epi8(bytes) == 0)
            return bytes;
        const __m256i ascii = _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_setzero_si256(), bytes), bytes);
        return _mm256_or_si256(ascii, lookUpHalf(plan_.steps[1], upper));
    }

    const TablePlan& plan_;
};

}  // namespace

void translateAvx2(const TablePlan& plan, char* bytes, std::size_t length)
{
    translateInBlocks(Avx2Block(plan), bytes, length, [&plan](char* shorter, std::size_t shorterLength) {
        translateInBlocks(Block16(plan), shorter, shorterLength, [&plan](char* shortest, std::size_t shortestLength) {
            translateScalar(*plan.table, shortest, shortestLength);
        });
    });
}

}  // namespace bytetranslation

#endif
