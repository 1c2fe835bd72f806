// How a table's text reads: Russian in CP866 or CP1251, UTF-8, Russian in another Cyrillic page,
// another page or language, both Russian pages mixed, ASCII only, or too little to tell.
//
// The text of a whole table is added value by value. addText counts every byte from 0x80 up in
// a few classes (where the two pages' Russian letters, signs and pseudographics lie), fast
// enough for every byte of a big table, and hands a sample of the values to a closer look
// (TextSample.h). readingOf reads the sample as UTF-8 and as Russian in each Cyrillic page
// (SampleReading.h, PageReading.h), and the counts of the whole table tell whether both Russian
// pages are in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/classifier/TextSample.h"

// How a table's text reads.
enum class TextReading {
    AsciiOnly,  // no byte from 0x80 up
    Cp866,      // Russian in CP866
    Cp1251,     // Russian in CP1251
    Utf8,       // every byte from 0x80 up in well-formed UTF-8 sequences
    Koi8r,      // Russian in KOI8-R
    Iso88595,   // Russian in ISO-8859-5
    OtherPage,  // bytes from 0x80 up that are no Russian letters in any of these pages
    Mixed,      // Russian in both CP866 and CP1251
    Undecided,  // too little text to tell the pages apart
};

// What readingOf makes of the text.
struct Reading {
    TextReading page = TextReading::Undecided;
    bool clear = false;          // Cp866 or Cp1251 by a wide margin over every other reading
    bool could866 = false;       // Undecided: the text reads as Russian in CP866 as well as in any page
    bool could1251 = false;      // ... in CP1251
    bool couldKoi8r = false;     // ... in KOI8-R (whose capitals are CP1251's small letters)
    std::string otherPage;       // OtherPage: what it reads as, where something stands out ("CP1252")
    bool otherCyrillic = false;  // OtherPage: Russian letters with another language's among them
    bool dosFrames = false;      // every upper-half byte a CP866 frame or line piece
    // Letters that a recoding would turn into signs: CP1251 letters that CP866 lacks (і ґ ј ...),
    // as CP1251 bytes; and CP866 signs standing inside words, letters of another DOS page
    // (CP1125's ї, CP855's щ ...), as CP866 bytes.
    std::string lettersWithoutDos;
    std::string signsInDosWords;
};

// The classes the bytes from 0x80 up are counted in.
enum class ByteClass {
    DosOnly,      // 80-AF but the SignLike ones: CP866 letters, CP1251 rare signs and letters
    SignLike,     // 84, 85, 90-97, A0, A8, AB: CP866 letters, CP1251 quotes, dashes, no-break space, Ё
    Graphic,      // B0-BF: CP866 pseudographics, CP1251 signs and ё
    WinCapital,   // C0-DF but the DrawnLine ones: CP866 pseudographics, CP1251 capitals
    SharedSmall,  // E0-F1: CP866 р-я Ё ё, CP1251 а-с
    WinTCh,       // F2-F7: CP866 Є є Ї ї Ў ў, CP1251 т-ч
    WinShYa,      // F8-FF: CP866 signs, CP1251 ш-я
    DrawnLine,    // C0-DF but CE, equal to each of the two bytes before it in the value: ──── or ════
};
inline constexpr int BYTE_CLASSES = 8;

inline constexpr int TEXT_LANE_COUNTERS = 7;

// What addText has counted so far; value-initialised, it holds no text.
struct TextEvidence {
    std::uint64_t high = 0;  // bytes from 0x80 up
    std::uint64_t totals[TEXT_LANE_COUNTERS] = {};
    unsigned char lanes[TEXT_LANE_COUNTERS][16] = {};  // counts per vector lane, not yet in totals
    unsigned pendingBlocks = 0;                        // 16-byte blocks counted since then
    std::uint64_t values = 0;                          // values with bytes from 0x80 up
    TextSample sample;                                 // some of those values, looked at closely
    // Set before the first text: every byte from 0x80 to 0xBF counted on its own, as a recoding
    // to CP866 needs to find every letter it would lose.
    bool tallyBelowC0 = false;
    std::uint64_t belowC0[64] = {};
};

// Adds the bytes of one text value (already cut at its first NUL).
void addText(TextEvidence& evidence, const char* bytes, std::size_t length);

// How all the text added reads.
Reading readingOf(const TextEvidence& evidence);

// The letters of CP1251 that CP866 has no counterpart for, a flag a byte.
bool dosLacksLetter(unsigned char cp1251Byte);
// Letters as UTF-8, joined by ", ": CP1251 bytes, or CP866 signs F8-FC (otherDosLetterAt) read as
// CP1125 or CP855 letters.
std::string cp1251Letters(const std::string& bytes);
std::string otherDosLetters(const std::string& bytes);

// How many bytes of the class the text added holds.
std::uint64_t bytesIn(const TextEvidence& evidence, ByteClass byteClass);
