// A close look at part of a table's text: each upper-half byte, the pairs they form, where words
// start and end, whether the bytes form UTF-8, and which stand in words of Latin letters. It costs far more a byte than
// the counting of TextClassifier.h, so the classifier feeds it a sample of the text (see sampleTable in
// TextClassifier.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TextSample {
    std::uint64_t bytes = 0;                        // all bytes looked at
    std::uint64_t high = 0;                         // bytes from 0x80 up
    std::uint64_t latinLetters = 0;                 // ASCII letters
    std::array<std::uint32_t, 128> byCode{};        // each of them, by byte - 0x80
    std::array<std::uint32_t, 128> starting{};      // ... where it starts a word
    std::array<std::uint32_t, 128> ending{};        // ... where it ends a word
    std::array<std::uint32_t, 128> thirds{};        // ... where it is the third of one byte in a row
    std::array<std::uint32_t, 128> fourths{};       // ... the fourth or later
    std::array<std::uint32_t, 128> inLatinWords{};  // ... in a word (a run of letters and upper-half
                                                    // bytes) with a Latin letter that no Cyrillic
                                                    // letter looks like
    std::uint64_t highInLatinWords = 0;             // all of those
    std::vector<std::uint32_t> pairs;               // two upper-half bytes in a row, [first][second]
    std::vector<std::uint16_t> pairsSeen;           // the indices of the pairs counted at least once

    std::uint64_t utf8Sequences = 0;  // well-formed UTF-8 sequences of two or more bytes
    std::uint64_t utf8Broken = 0;     // upper-half bytes in no well-formed sequence
    std::uint64_t utf8Unlikely = 0;   // well-formed sequences of characters text hardly holds
    std::uint64_t utf8Cut = 0;        // sequences cut short by a value's end or a blank

    std::array<std::uint32_t, 5> dosSignsInWords{};  // otherDosLetterAt, by byte - 0xF8
    std::uint64_t clearWords[2] = {};                // words that read clearly as CP866, as CP1251
    double eitherPage = 0;                           // of the words, each read as the likelier page
    std::uint64_t scoredBytes = 0;                   // the bytes these word counts are of

    std::uint64_t highRuns = 0;  // runs of upper-half bytes
    std::uint64_t oddRuns = 0;   // ... of an odd length

    static constexpr std::size_t pairIndex(unsigned char first, unsigned char second)
    {
        return static_cast<std::size_t>(first - 0x80) << 7 | static_cast<std::size_t>(second - 0x80);
    }
};

// ASCII letters, and the bytes words are made of.
inline constexpr bool isLatin(unsigned char byte) { return ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'); }
inline constexpr bool inWord(unsigned char byte) { return byte >= 0x80 || isLatin(byte); }

// Latin letters that Cyrillic ones look like, typed into Russian words by mistake (А В Е К М Н О Р
// С Т Х У, а е о р с у х): no sign of another language.
inline constexpr bool looksCyrillic(unsigned char byte)
{
    switch (byte) {
    case 'A':
    case 'B':
    case 'C':
    case 'E':
    case 'H':
    case 'K':
    case 'M':
    case 'O':
    case 'P':
    case 'T':
    case 'X':
    case 'Y':
    case 'a':
    case 'c':
    case 'e':
    case 'o':
    case 'p':
    case 'x':
    case 'y':
        return true;
    default:
        return false;
    }
}

// CP866's letters: А-п, р-я, Ё ё Є є Ї ї Ў ў.
inline constexpr bool dosLetter(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xB0) || (byte >= 0xE0 && byte < 0xF8);
}

// A CP866 sign F8-FC (° ∙ · √ №) between two CP866 letters: a letter of another DOS page there
// (CP1125's Ї ї, CP855's Щ ч Ч).
inline bool otherDosLetterAt(const unsigned char* bytes, std::size_t length, std::size_t at)
{
    return bytes[at] >= 0xF8 && bytes[at] <= 0xFC && at > 0 && at + 1 < length && dosLetter(bytes[at - 1])
           && dosLetter(bytes[at + 1]);
}

// Characters that text in UTF-8 holds: the scripts and signs of living languages.
bool likelyCharacter(char32_t c);

// Adds one value (cut at its first NUL).
void sampleText(TextSample& sample, const unsigned char* bytes, std::size_t length);
