// How well a sample of text reads as Russian in each Cyrillic code page, from the facts of
// TextFacts.h: each upper-half byte as the character the page gives it, Russian letters by
// their frequency, and pairs of letters, word starts and word ends by how Russian builds words.
#pragma once

#include <array>
#include <cstddef>

#include "text/classifier/TextSample.h"

enum class CyrillicPage { Cp866, Cp1251, Koi8r, Iso88595 };
inline constexpr int CYRILLIC_PAGES = 4;

struct PageScore {
    double logLikelihood = 0;          // of the sample's upper-half bytes as Russian text in the page
    double letters = 0;                // upper-half bytes that are Russian letters in the page
    double otherLetters = 0;           // ... Cyrillic letters of other languages (і ї є ґ ў ђ ...)
    double signs = 0;                  // ... punctuation and symbols of Russian text
    double graphicsBesideLetters = 0;  // pairs of a Russian letter and pseudographics
    double inLatinWords = 0;           // Russian letters in words with Latin letters
    double oddInWords = 0;             // ... letters of other languages, symbols and unlikely characters
                                       // right beside a Russian letter: inside or at the edge of a word
};

std::array<PageScore, CYRILLIC_PAGES> scorePages(const TextSample& sample);

// The page of another language (CP1252, CP850, ...) whose letters the sample's upper-half bytes
// most often are; nullptr when none reads most of them as letters.
const char* likeliestLatinPage(const TextSample& sample);

// Whether the upper-half bytes come in the lead and trail pairs of a two-byte page (GBK, Big5,
// Shift-JIS and the like): nearly all of them in pairs, as a Chinese or Japanese text gives.
bool readsAsTwoBytePage(const TextSample& sample);

// How one value (or a piece of one) reads as Russian in CP866 and in CP1251, word by word: a
// word is a run of upper-half bytes and Latin letters, scored as the sample's bytes are.
struct ValueScore {
    double logLikelihood[2] = {};  // of its upper-half bytes as Russian in CP866, in CP1251
    double high = 0;               // upper-half bytes
    double letters[2] = {};        // upper-half bytes that are Russian letters in each page
    double otherLetters[2] = {};   // ... Cyrillic letters of other languages
    double clearWords[2] = {};     // words that read clearly as each page
    double highInLatinWords = 0;   // upper-half bytes in words with a Latin letter no Cyrillic one looks like
    double eitherPage = 0;         // of its words each read as the likelier of the two, the choice paid for
};

// The margin (natural log) by which a word reads clearly as one page.
inline constexpr double WORD_CLEAR = 8;

void scoreValue(ValueScore& score, const unsigned char* bytes, std::size_t length);

// The character of an upper-half byte in CP866 (page 0) or CP1251 (page 1); 0 where there is none.
char16_t characterOf(int page, unsigned char byte);
