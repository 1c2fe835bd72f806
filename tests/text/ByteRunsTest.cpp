#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/ByteRuns.h"

namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

using byteruns::Gaps;

// The runs of positions where `marked` holds, found one byte at a time; with gaps of one
// position between them filled when `gaps` says so.
template <typename Marked>
Runs runsOneByOne(std::size_t length, Marked marked, Gaps gaps = Gaps::Kept)
{
    Runs runs;
    const std::size_t joined = gaps == Gaps::OneByteFilled ? 1 : 0;
    for (std::size_t at = 0; at < length; ++at) {
        if (!marked(at))
            continue;
        if (!runs.empty() && at - runs.back().second <= joined)
            runs.back().second = at + 1;
        else
            runs.emplace_back(at, at + 1);
    }
    return runs;
}

template <Gaps GAPS>
Runs highRuns(const std::string& text)
{
    Runs runs;
    byteruns::forEachHighRun<GAPS>(text.data(), text.size(),
                                   [&](std::size_t b, std::size_t e) { runs.emplace_back(b, e); });
    return runs;
}

bool high(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// Lengths around the 64-byte chunks, runs that end on a chunk's edge, cross it or fill it.
TEST(ByteRuns, HighRunsAsOneByOneAcrossChunkEdges)
{
    std::vector<std::string> texts = {"",
                                      "a",
                                      "\x80",
                                      std::string(64, '\xC0'),
                                      std::string(65, '\xC0'),
                                      std::string(63, 'a') + "\xFF",
                                      std::string(64, 'a') + "\xFF",
                                      std::string(128, '\x90') + "a" + std::string(63, '\x90')};
    std::mt19937 random(7);
    for (std::size_t length : {1u, 15u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 1000u}) {
        for (int density : {2, 50, 98}) {
            std::string text(length, 'a');
            for (char& byte : text)
                byte = static_cast<int>(random() % 100) < density ? static_cast<char>(0x80 + random() % 128) : 'a';
            texts.push_back(text);
        }
    }
    texts.push_back(std::string(63, '\xC0') + "a" + std::string(64, '\xC0'));  // a gap at a chunk's edge
    texts.push_back(std::string(64, '\xC0') + "a\xC0" "a");
    for (const std::string& text : texts) {
        const auto isHigh = [&](std::size_t at) { return high(text[at]); };
        EXPECT_EQ(highRuns<Gaps::Kept>(text), runsOneByOne(text.size(), isHigh)) << "length " << text.size();
        EXPECT_EQ(highRuns<Gaps::OneByteFilled>(text), runsOneByOne(text.size(), isHigh, Gaps::OneByteFilled))
            << "length " << text.size();
    }
}

// Each finder as the journal uses it, gaps kept and one-byte gaps filled.
template <Gaps GAPS>
void expectDifferingAndMaskedRunsAsOneByOne(const std::string& a, const std::string& b)
{
    const std::size_t length = a.size();
    Runs differing;
    byteruns::forEachDifferingRun<GAPS>(a.data(), b.data(), length,
                                        [&](std::size_t s, std::size_t e) { differing.emplace_back(s, e); });
    EXPECT_EQ(differing, runsOneByOne(
                             length, [&](std::size_t at) { return a[at] != b[at]; }, GAPS))
        << "length " << length;

    // A mask of three words that repeats: every third byte of the first, none of the second,
    // all of the third.
    const std::uint64_t mask[3] = {0x9249249249249249, 0, ~std::uint64_t{0}};
    Runs masked;
    byteruns::forEachMaskedHighRun<GAPS>(a.data(), length, mask, 3,
                                         [&](std::size_t s, std::size_t e) { masked.emplace_back(s, e); });
    const auto inMask = [&](std::size_t at) { return high(a[at]) && (mask[(at / 64) % 3] >> (at % 64) & 1) != 0; };
    EXPECT_EQ(masked, runsOneByOne(length, inMask, GAPS)) << "length " << length;
}

TEST(ByteRuns, DifferingAndMaskedRunsAsOneByOne)
{
    std::mt19937 random(11);
    for (std::size_t length : {0u, 5u, 64u, 100u, 191u, 192u, 640u}) {
        std::string a(length, ' '), b(length, ' ');
        for (std::size_t i = 0; i < length; ++i) {
            a[i] = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 128 : 'x');
            b[i] = random() % 3 == 0 ? static_cast<char>(a[i] ^ 1) : a[i];
        }
        expectDifferingAndMaskedRunsAsOneByOne<Gaps::Kept>(a, b);
        expectDifferingAndMaskedRunsAsOneByOne<Gaps::OneByteFilled>(a, b);
    }
}

}  // namespace
