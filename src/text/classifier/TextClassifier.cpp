// How a table's text reads: counts of all its bytes in classes, and a close look at a sample.
//
// addText counts every byte from 0x80 up in one of eight classes (ByteClass), chosen where the
// two pages differ: CP866 has its Russian capitals at 80-9F, its small letters at A0-AF and
// E0-EF and pseudographics at B0-DF; CP1251 has its capitals at C0-DF, its small letters at
// E0-FF and its typographic signs at 80-BF. It takes 16 bytes at a time, with vector compares
// into per-lane byte counters that go into 64-bit totals every 255 blocks.
//
// The counts of the whole table are explained as Russian text in each page: the letter
// frequencies laid out on the page's bytes, small letters and capitals, and the page's own signs
// and pseudographics, with their shares fitted to the table. They tell whether letters of both
// pages are in it; the page itself is read from the sample (TextSample.h, PageReading.h), which
// readingOf also reads as UTF-8 and as other languages.
#include "text/classifier/TextClassifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "text/classifier/PageReading.h"
#include "text/classifier/SampleReading.h"
#include "text/classifier/TextFacts.h"
#include "text/Text.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the short loads assume little-endian bytes");

// ---------------------------------------------------------------------------------------------
// Counting

using Bytes = unsigned char __attribute__((vector_size(16)));
using Signed = signed char __attribute__((vector_size(16)));
constexpr std::size_t BLOCK = sizeof(Bytes);
constexpr unsigned MAX_PENDING = 255;  // a lane counter holds up to 255

// What each lane counter counts: bytes below a bound (a signed compare picks 0x80 up to the
// bound), a set of single bytes and the runs of pseudographics. The bytes from 0x80 up are
// counted from the block's byte mask.
enum Counter {
    SIGN_LIKE_BYTES,  // 84, 85, 90-97, A0, A8, AB: CP866 letters where CP1251 has quotes, dashes
    BELOW_B0,
    BELOW_C0,
    BELOW_E0,
    BELOW_F2,
    BELOW_F8,
    LINE_RUN,  // C0-DF but CE, equal to both bytes before it: a drawn line
};
static_assert(LINE_RUN + 1 == TEXT_LANE_COUNTERS);

template <unsigned char bound>
Signed below(Signed bytes)
{
    return bytes < static_cast<signed char>(bound);
}

// All ones where the byte with the bits of `mask` alone is `value`.
template <unsigned char mask, unsigned char value>
Signed masked(Bytes bytes)
{
    return (bytes & mask) == value;
}

// The counters while a text is counted, in registers.
struct Lanes {
    std::uint64_t high;
    std::array<Bytes, TEXT_LANE_COUNTERS> lanes;
    std::uint64_t* belowC0;  // each byte from 0x80 to 0xBF, where they are counted on their own

    explicit Lanes(TextEvidence& evidence) : high(evidence.high), belowC0(evidence.belowC0)
    {
#pragma GCC unroll 8
        for (int counter = 0; counter < TEXT_LANE_COUNTERS; ++counter)
            std::memcpy(&lanes[counter], evidence.lanes[counter], sizeof lanes[counter]);
    }
    void count(Counter counter, Signed mask) { lanes[counter] -= reinterpret_cast<Bytes>(mask); }
    void storeTo(TextEvidence& evidence) const
    {
        evidence.high = high;
#pragma GCC unroll 8
        for (int counter = 0; counter < TEXT_LANE_COUNTERS; ++counter)
            std::memcpy(evidence.lanes[counter], &lanes[counter], sizeof lanes[counter]);
    }
};

// Where the block has bytes from 0x80 up, one bit a byte.
unsigned highBits(Bytes bytes)
{
#if defined(__SSE2__)
    using Chars = char __attribute__((vector_size(16)));
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars>(bytes)));
#else
    unsigned bits = 0;
    for (unsigned lane = 0; lane < BLOCK; ++lane)
        bits |= static_cast<unsigned>(bytes[lane] >> 7) << lane;
    return bits;
#endif
}

// The number of bits set in each byte value (the scalar instruction is not in the baseline).
constexpr std::array<unsigned char, 256> BITS_SET = [] {
    std::array<unsigned char, 256> bits{};
    for (int value = 1; value < 256; ++value)
        bits[value] = static_cast<unsigned char>(bits[value / 2] + (value & 1));
    return bits;
}();

// Counts one block; `before` gives the bytes one and two places before each. With `tally`, each
// byte from 0x80 to 0xBF is counted on its own as well.
template <bool tally, typename Before>
inline void countBlock(Lanes& lanes, Bytes bytes, Before before)
{
    const unsigned high = highBits(bytes);
    if (high == 0)
        return;
    lanes.high += BITS_SET[high & 0xFF] + BITS_SET[high >> 8];
    const Signed s = reinterpret_cast<Signed>(bytes);
    lanes.count(SIGN_LIKE_BYTES,
                masked<0xFE, 0x84>(bytes) | masked<0xF8, 0x90>(bytes) | masked<0xF7, 0xA0>(bytes) | (bytes == 0xAB));
    lanes.count(BELOW_B0, below<0xB0>(s));
    const Signed belowC0 = below<0xC0>(s);
    const Signed belowE0 = below<0xE0>(s);
    lanes.count(BELOW_C0, belowC0);
    if constexpr (tally) {
        if (unsigned bits = highBits(reinterpret_cast<Bytes>(belowC0))) {
            unsigned char raw[BLOCK];
            std::memcpy(raw, &bytes, BLOCK);
            for (; bits != 0; bits &= bits - 1)
                ++lanes.belowC0[raw[std::countr_zero(bits)] - 0x80];
        }
    }
    lanes.count(BELOW_E0, belowE0);
    lanes.count(BELOW_F2, below<0xF2>(s));
    lanes.count(BELOW_F8, below<0xF8>(s));
    const auto [before1, before2] = before();
    const Signed run = (bytes == before1) & (before1 == before2) & (belowE0 ^ belowC0);
    lanes.count(LINE_RUN, run & ~(bytes == 0xCE));
}

Bytes load(const unsigned char* at)
{
    Bytes bytes;
    std::memcpy(&bytes, at, BLOCK);
    return bytes;
}

// The block's bytes one and two places later, zeros coming in (lane 16 is the zero block's
// first): one byte shift each. g++ 12 and clang 14 both have __builtin_shufflevector.
struct Shifted {
    Bytes bytes;
    std::pair<Bytes, Bytes> operator()() const
    {
        return {__builtin_shufflevector(bytes, Bytes{}, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14),
                __builtin_shufflevector(bytes, Bytes{}, 16, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)};
    }
};

// The 16 bytes one and two places before `at` in the text.
struct Preceding {
    const unsigned char* at;
    std::pair<Bytes, Bytes> operator()() const { return {load(at - 1), load(at - 2)}; }
};

// Fewer than 16 bytes as a block, zeros behind them, read without touching a byte past them.
Bytes loadShort(const unsigned char* text, std::size_t length)
{
    std::uint64_t halves[2] = {0, 0};
    if (length >= 8) {
        std::uint64_t last;
        std::memcpy(&halves[0], text, 8);
        std::memcpy(&last, text + length - 8, 8);
        halves[1] = (last >> (8 * (15 - length))) >> 8;
    } else if (length >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + length - 4, 4);
        halves[0] = first | std::uint64_t{last} << (8 * (length - 4));
    } else if (length > 0) {
        halves[0] = text[0] | std::uint64_t{text[length / 2]} << (8 * (length / 2))
                    | std::uint64_t{text[length - 1]} << (8 * (length - 1));
    }
    Bytes bytes;
    std::memcpy(&bytes, halves, sizeof bytes);
    return bytes;
}

// From LAST_LANES + n, 16 bytes that keep the last n lanes of a block.
constexpr unsigned char LAST_LANES[2 * BLOCK] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                                 0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Counts the text's blocks that start from `from` (a multiple of 16) up to `to`, and, when `to`
// is the text's end and not a block's, its last bytes.
template <bool tally>
void countSpan(Lanes& lanes, const unsigned char* text, std::size_t length, std::size_t from, std::size_t to)
{
    if (length < BLOCK) {
        const Bytes block = loadShort(text, length);
        countBlock<tally>(lanes, block, Shifted{block});
        return;
    }
    std::size_t at = from;
    if (at == 0) {
        const Bytes block = load(text);
        countBlock<tally>(lanes, block, Shifted{block});
        at = BLOCK;
    }
    for (; at + BLOCK <= to; at += BLOCK)
        countBlock<tally>(lanes, load(text + at), Preceding{text + at});
    if (at >= to || to != length)
        return;
    // The last 16 bytes, without those already counted.
    const std::size_t start = length - BLOCK;
    const Bytes block = load(text + start) & load(LAST_LANES + (length - at));
    if (start >= 2)
        countBlock<tally>(lanes, block, Preceding{text + start});
    else
        countBlock<tally>(lanes, block, [&] { return std::pair{load(text), Shifted{load(text)}().first}; });
}

std::uint64_t laneSum(const unsigned char (&lane)[BLOCK])
{
    constexpr std::uint64_t EVEN_BYTES = 0x00FF00FF00FF00FF;
    std::uint64_t halves[2];
    std::memcpy(halves, lane, sizeof halves);
    const std::uint64_t pairs = (halves[0] & EVEN_BYTES) + ((halves[0] >> 8) & EVEN_BYTES) + (halves[1] & EVEN_BYTES)
                                + ((halves[1] >> 8) & EVEN_BYTES);
    return (pairs * 0x0001000100010001) >> 48;
}

void flush(TextEvidence& evidence)
{
    for (int counter = 0; counter < TEXT_LANE_COUNTERS; ++counter) {
        evidence.totals[counter] += laneSum(evidence.lanes[counter]);
        std::memset(evidence.lanes[counter], 0, sizeof evidence.lanes[counter]);
    }
    evidence.pendingBlocks = 0;
}

// ---------------------------------------------------------------------------------------------
// Weighing

// The byte classes, as indices.
enum Class {
    DOS_ONLY = static_cast<int>(ByteClass::DosOnly),
    SIGN_LIKE = static_cast<int>(ByteClass::SignLike),
    GRAPHIC = static_cast<int>(ByteClass::Graphic),
    WIN_CAPITAL = static_cast<int>(ByteClass::WinCapital),
    SHARED_SMALL = static_cast<int>(ByteClass::SharedSmall),
    WIN_T_CH = static_cast<int>(ByteClass::WinTCh),
    WIN_SH_YA = static_cast<int>(ByteClass::WinShYa),
    DRAWN_LINE = static_cast<int>(ByteClass::DrawnLine),
    CLASSES = BYTE_CLASSES
};

using Counts = std::array<double, CLASSES>;
using Shares = std::array<double, CLASSES>;

Counts classCounts(const TextEvidence& evidence)
{
    std::uint64_t total[TEXT_LANE_COUNTERS];
    for (int counter = 0; counter < TEXT_LANE_COUNTERS; ++counter) {
        total[counter] = evidence.totals[counter];
        for (unsigned char lane : evidence.lanes[counter])
            total[counter] += lane;
    }
    const auto at = [&](Counter counter) { return static_cast<double>(total[counter]); };
    Counts counts{};
    counts[SIGN_LIKE] = at(SIGN_LIKE_BYTES);
    counts[DOS_ONLY] = at(BELOW_B0) - at(SIGN_LIKE_BYTES);
    counts[GRAPHIC] = at(BELOW_C0) - at(BELOW_B0);
    counts[WIN_CAPITAL] = at(BELOW_E0) - at(BELOW_C0) - at(LINE_RUN);
    counts[SHARED_SMALL] = at(BELOW_F2) - at(BELOW_E0);
    counts[WIN_T_CH] = at(BELOW_F8) - at(BELOW_F2);
    counts[WIN_SH_YA] = static_cast<double>(evidence.high) - at(BELOW_F8);
    counts[DRAWN_LINE] = at(LINE_RUN);
    return counts;
}

constexpr bool signLike(unsigned char byte)
{
    return byte == 0x84 || byte == 0x85 || (byte >= 0x90 && byte <= 0x97) || byte == 0xA0 || byte == 0xA8
           || byte == 0xAB;
}

constexpr Class classOf(unsigned char byte)
{
    if (signLike(byte))
        return SIGN_LIKE;
    if (byte < 0xB0)
        return DOS_ONLY;
    if (byte < 0xC0)
        return GRAPHIC;
    if (byte < 0xE0)
        return WIN_CAPITAL;
    if (byte < 0xF2)
        return SHARED_SMALL;
    return byte < 0xF8 ? WIN_T_CH : WIN_SH_YA;
}

// Russian letter frequencies in percent (а to я in alphabet order), and ё's.
constexpr double LETTER_SHARE[32] = {8.01, 1.59, 4.54, 1.70,  2.98, 8.45, 0.94, 1.65, 7.35, 1.21, 3.49,
                                     4.40, 3.21, 6.70, 10.97, 2.81, 4.73, 5.47, 6.26, 2.62, 0.26, 0.97,
                                     0.48, 1.44, 0.73, 0.36,  0.04, 1.90, 1.74, 0.32, 0.64, 2.01};
constexpr double YO_SHARE = 0.04;

// The bytes of letter number `letter` (0 = а) and of ё in each page.
constexpr unsigned char dosSmall(int letter)
{
    return static_cast<unsigned char>(letter < 16 ? 0xA0 + letter : 0xE0 + letter - 16);
}
constexpr unsigned char dosCapital(int letter) { return static_cast<unsigned char>(0x80 + letter); }
constexpr unsigned char winSmall(int letter) { return static_cast<unsigned char>(0xE0 + letter); }
constexpr unsigned char winCapital(int letter) { return static_cast<unsigned char>(0xC0 + letter); }
constexpr unsigned char DOS_SMALL_YO = 0xF1, DOS_CAPITAL_YO = 0xF0, WIN_SMALL_YO = 0xB8, WIN_CAPITAL_YO = 0xA8;

// How Russian letters spread over the classes when written with the page's bytes.
constexpr Shares lettersOn(unsigned char (*byteOf)(int), unsigned char yo)
{
    Shares shares{};
    double total = YO_SHARE;
    shares[classOf(yo)] += YO_SHARE;
    for (int letter = 0; letter < 32; ++letter) {
        shares[classOf(byteOf(letter))] += LETTER_SHARE[letter];
        total += LETTER_SHARE[letter];
    }
    for (double& share : shares)
        share /= total;
    return shares;
}

// What a page's text holds besides Russian letters. CP866 tables draw frames (verticals and
// corners in B0-BF; lines: corners and tees in C0-DF and runs of ─ and ═) and use № ° √ ■;
// CP1251 text has quotes, dashes and no-break spaces („ … “ ” – — « and » ° №).
struct Share {
    int byteClass;
    double share;
};

// The shares given, nothing elsewhere.
constexpr Shares sharesOf(std::initializer_list<Share> given)
{
    Shares shares{};
    for (const Share& part : given)
        shares[static_cast<std::size_t>(part.byteClass)] = part.share;
    return shares;
}

constexpr Shares FRAME_SHARES = sharesOf({{GRAPHIC, 0.35}, {WIN_CAPITAL, 0.25}, {DRAWN_LINE, 0.40}});
constexpr Shares LINE_SHARES = sharesOf({{WIN_CAPITAL, 0.3}, {DRAWN_LINE, 0.7}});
constexpr Shares DOS_SIGN_SHARES = sharesOf({{WIN_SH_YA, 1.0}});
constexpr Shares WIN_SIGN_SHARES = sharesOf({{SIGN_LIKE, 0.75}, {GRAPHIC, 0.25}});

enum Component {
    DOS_SMALL_LETTERS,
    DOS_CAPITAL_LETTERS,
    DOS_FRAMES,
    DOS_LINES,
    DOS_SIGNS,
    WIN_SMALL_LETTERS,
    WIN_CAPITAL_LETTERS,
    WIN_SIGNS,
    COMPONENTS
};

using Model = std::array<Shares, COMPONENTS>;

constexpr Model COMPONENT_SHARES = {
    lettersOn(dosSmall, DOS_SMALL_YO),
    lettersOn(dosCapital, DOS_CAPITAL_YO),
    FRAME_SHARES,
    LINE_SHARES,
    DOS_SIGN_SHARES,
    lettersOn(winSmall, WIN_SMALL_YO),
    lettersOn(winCapital, WIN_CAPITAL_YO),
    WIN_SIGN_SHARES,
};

// The same for the bytes outside SHARED_SMALL, the class both pages' small letters fill.
constexpr Model DISTINCT_SHARES = [] {
    Model model = COMPONENT_SHARES;
    for (Shares& shares : model) {
        const double outside = 1 - shares[SHARED_SMALL];
        shares[SHARED_SMALL] = 0;
        for (double& share : shares)
            share /= outside;
    }
    return model;
}();

// Whatever no component explains gets this share, spread evenly over the classes.
constexpr double UNEXPLAINED = 0.01;

struct Fit {
    double logLikelihood = 0;
    std::array<double, COMPONENTS> weight{};
};

// The weights of the components allowed that make the counts likeliest (maximum likelihood by
// expectation maximisation; with the components fixed the optimum is unique).
Fit fitted(const Counts& counts, const Model& model, std::array<bool, COMPONENTS> allowed)
{
    int used = 0;
    for (bool use : allowed)
        used += use ? 1 : 0;
    Fit fit;
    for (int c = 0; c < COMPONENTS; ++c)
        fit.weight[c] = allowed[c] ? (1 - UNEXPLAINED) / used : 0;
    const auto shareOf = [&](int g) {
        double share = UNEXPLAINED / static_cast<double>(CLASSES);
        for (int c = 0; c < COMPONENTS; ++c)
            share += fit.weight[c] * model[c][g];
        return share;
    };
    for (int round = 0; round < 1000; ++round) {
        std::array<double, COMPONENTS> claimed{};
        double explained = 0;
        for (int g = 0; g < CLASSES; ++g) {
            if (counts[g] == 0)
                continue;
            const double share = shareOf(g);
            for (int c = 0; c < COMPONENTS; ++c) {
                const double part = counts[g] * fit.weight[c] * model[c][g] / share;
                claimed[c] += part;
                explained += part;
            }
        }
        if (explained == 0)
            break;
        double change = 0;
        for (int c = 0; c < COMPONENTS; ++c) {
            const double weight = (1 - UNEXPLAINED) * claimed[c] / explained;
            change = std::max(change, std::abs(weight - fit.weight[c]));
            fit.weight[c] = weight;
        }
        if (change < 1e-7)
            break;
    }
    for (int g = 0; g < CLASSES; ++g) {
        if (counts[g] > 0)
            fit.logLikelihood += counts[g] * std::log(shareOf(g));
    }
    return fit;
}

constexpr std::array<bool, COMPONENTS> DOS_READING = {true, true, true, true, true, false, false, false};
constexpr std::array<bool, COMPONENTS> WIN_READING = {false, false, false, false, false, true, true, true};
constexpr std::array<bool, COMPONENTS> EITHER_READING = {true, true, true, true, true, true, true, true};

// The decision. A page is reported when its reading is likelier than the other's by this many
// nats (natural-log units of likelihood)...
constexpr double CLEAR_MARGIN = 12;
// ... and at least this many letters only it reads as Russian letters;
constexpr double CLEAR_LETTERS = 3;
// A table whose letters read as the other page for more than this share, some of them letters
// only that page reads, is mixed.
constexpr double MIXED_SHARE = 0.02;
constexpr double MIXED_LETTERS = 2;

// The values looked at closely: all of them up to this many bytes, then one in SAMPLE_EVERY.
constexpr std::uint64_t SAMPLE_WHOLE = std::uint64_t{16} << 10;
constexpr std::uint64_t SAMPLE_EVERY = 64;
constexpr std::uint64_t SCORED_EVERY = 8;

void countText(TextEvidence& evidence, const unsigned char* bytes, std::size_t length)
{
    // In spans of as many blocks as the lane counters still have room for.
    for (std::size_t from = 0; from < length;) {
        const std::size_t room = MAX_PENDING - evidence.pendingBlocks;
        const std::size_t to = length - from > room * BLOCK ? from + room * BLOCK : length;
        Lanes lanes(evidence);
        if (evidence.tallyBelowC0)
            countSpan<true>(lanes, bytes, length, from, to);
        else
            countSpan<false>(lanes, bytes, length, from, to);
        lanes.storeTo(evidence);
        evidence.pendingBlocks += static_cast<unsigned>((to - from + BLOCK - 1) / BLOCK);
        if (evidence.pendingBlocks == MAX_PENDING)
            flush(evidence);
        from = to;
    }
}

}  // namespace

void addText(TextEvidence& evidence, const char* text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::uint64_t highBefore = evidence.high;
    countText(evidence, bytes, length);
    if (evidence.high == highBefore)
        return;
    // The first values with bytes from 0x80 up, then one in SAMPLE_EVERY.
    // The words of both pages are weighed in the first values and in one of every SCORED_EVERY
    // sampled after them: a big table's counts tell its mix better than a word now and then.
    const bool whole = evidence.sample.bytes < SAMPLE_WHOLE;
    if (whole || evidence.values % SAMPLE_EVERY == 0) {
        sampleText(evidence.sample, bytes, length);
        if (whole || evidence.values % (SAMPLE_EVERY * SCORED_EVERY) == 0) {
            ValueScore score;
            scoreValue(score, bytes, length);
            for (int page = 0; page < 2; ++page)
                evidence.sample.clearWords[page] += static_cast<std::uint64_t>(score.clearWords[page]);
            evidence.sample.eitherPage += score.eitherPage;
            evidence.sample.scoredBytes += length;
        }
    }
    ++evidence.values;
}

std::uint64_t bytesIn(const TextEvidence& evidence, ByteClass byteClass)
{
    return static_cast<std::uint64_t>(classCounts(evidence)[static_cast<int>(byteClass)]);
}

namespace {

// What the counts of the whole table say: which page its letters lean to, whether that is clear,
// and whether letters of the other page are there too.
struct CountedReading {
    TextReading leaning = TextReading::Undecided;
    bool clear = false;
    bool mixed = false;
};

CountedReading countedReading(const TextEvidence& evidence)
{
    const Counts counts = classCounts(evidence);
    const Fit dos = fitted(counts, COMPONENT_SHARES, DOS_READING);
    const Fit win = fitted(counts, COMPONENT_SHARES, WIN_READING);
    const double margin = dos.logLikelihood - win.logLikelihood;
    const bool dosLeads = margin > 0;

    // Letters only one page reads as Russian letters: CP866's in DOS_ONLY; CP1251's capitals and
    // т-ч (where CP866 has pseudographics and Ukrainian letters; its р с and ш-я share their
    // bytes with CP866's Ё ё and signs, so they do not count here).
    const double dosOnly = counts[DOS_ONLY];
    const double winOnly = counts[WIN_CAPITAL] + counts[WIN_T_CH];
    // How the letters share out between the pages, from the bytes that tell the pages apart.
    Counts distinct = counts;
    distinct[SHARED_SMALL] = 0;
    const Fit both = fitted(distinct, DISTINCT_SHARES, EITHER_READING);
    const auto letters = [&](Component c) { return both.weight[c] / (1 - COMPONENT_SHARES[c][SHARED_SMALL]); };
    const double dosLetters = letters(DOS_SMALL_LETTERS) + letters(DOS_CAPITAL_LETTERS);
    const double winLetters = letters(WIN_SMALL_LETTERS) + letters(WIN_CAPITAL_LETTERS);
    const double otherShare =
        dosLetters + winLetters > 0 ? (dosLeads ? winLetters : dosLetters) / (dosLetters + winLetters) : 0;

    CountedReading reading;
    reading.leaning = dosLeads ? TextReading::Cp866 : TextReading::Cp1251;
    reading.mixed = otherShare > MIXED_SHARE && (dosLeads ? winOnly : dosOnly) >= MIXED_LETTERS;
    reading.clear = std::abs(margin) >= CLEAR_MARGIN && (dosLeads ? dosOnly : winOnly) >= CLEAR_LETTERS;
    return reading;
}

}  // namespace

namespace {

constexpr bool cyrillicLetter(char16_t c) { return (c >= 0x0400 && c <= 0x045F) || c == 0x0490 || c == 0x0491; }

constexpr std::array<bool, 128> DOS_LACKS = [] {
    std::array<bool, 128> lacks{};
    for (int code = 0; code < 128; ++code) {
        const char16_t c = text_facts::CP1251[code];
        bool found = false;
        for (const char16_t dos : text_facts::CP866)
            found = found || dos == c;
        lacks[code] = cyrillicLetter(c) && !found;
    }
    return lacks;
}();

// CP866's signs F8-FC where CP1125 has Ї ї and CP855 Щ ч Ч.
constexpr char16_t OTHER_DOS_LETTERS[] = {0x0407, 0x0457, 0x0429, 0x0447, 0x0427};

template <typename CharacterOf>
std::string lettersOf(const std::string& bytes, CharacterOf characterOf)
{
    std::string letters;
    for (const char byte : bytes) {
        if (!letters.empty())
            letters += ", ";
        appendUtf8(letters, characterOf(static_cast<unsigned char>(byte)));
    }
    return letters;
}

// Every upper-half byte in B0-DF, where CP866 has its pseudographics, with lines or frame
// pieces among them that no CP1251 text of capitals holds (B0-BF but ё and №).
bool framesOnly(const TextEvidence& evidence, const Counts& counts)
{
    if (counts[GRAPHIC] + counts[WIN_CAPITAL] + counts[DRAWN_LINE] != static_cast<double>(evidence.high))
        return false;
    if (counts[DRAWN_LINE] > 0)
        return true;
    for (int code = 0xB0; code < 0xC0; ++code) {
        if (code != 0xB8 && code != 0xB9 && evidence.sample.byCode[code - 0x80] > 0)
            return true;
    }
    return false;
}

void noteLostLetters(const TextEvidence& evidence, Reading& reading)
{
    for (int code = 0x80; code < 0xC0; ++code) {
        const std::uint64_t count = evidence.tallyBelowC0 ? evidence.belowC0[code - 0x80]
                                                          : evidence.sample.byCode[code - 0x80];
        if (count > 0 && DOS_LACKS[code - 0x80])
            reading.lettersWithoutDos += static_cast<char>(code);
    }
    for (std::size_t sign = 0; sign < evidence.sample.dosSignsInWords.size(); ++sign) {
        if (evidence.sample.dosSignsInWords[sign] > 0)
            reading.signsInDosWords += static_cast<char>(0xF8 + sign);
    }
}

}  // namespace

bool dosLacksLetter(unsigned char cp1251Byte) { return cp1251Byte >= 0x80 && DOS_LACKS[cp1251Byte - 0x80]; }

std::string cp1251Letters(const std::string& bytes)
{
    return lettersOf(bytes, [](unsigned char byte) { return text_facts::CP1251[byte - 0x80]; });
}

std::string otherDosLetters(const std::string& bytes)
{
    return lettersOf(bytes, [](unsigned char byte) { return OTHER_DOS_LETTERS[byte - 0xF8]; });
}

Reading readingOf(const TextEvidence& evidence)
{
    Reading reading;
    if (evidence.high == 0) {
        reading.page = TextReading::AsciiOnly;
        return reading;
    }
    const SampleReading sample = sampleReading(evidence.sample);
    reading = sample.reading;
    // The sample against every byte of the table: the other page's letters in it, or the whole
    // table clearly the other page, make it both; so do words very clearly of each page.
    // Words of both pages make it mixed where the sample could be either's (never where it reads
    // as a rarer page: its words either page happens to read well).
    bool mixed = sample.mixedWords
                 || (sample.wordsMayMix && evidence.sample.clearWords[0] > 0 && evidence.sample.clearWords[1] > 0);
    if (sample.mayBeMixed && !mixed) {
        const CountedReading counted = countedReading(evidence);
        const bool against = (reading.page == TextReading::Cp866 || reading.page == TextReading::Cp1251)
                             && counted.clear && counted.leaning != reading.page;
        mixed = counted.mixed || against;
    }
    if (mixed) {
        reading = Reading{};
        reading.page = TextReading::Mixed;
    }
    noteLostLetters(evidence, reading);
    reading.dosFrames = framesOnly(evidence, classCounts(evidence));
    return reading;
}
