// How a table's text reads: Russian in CP866, Russian in CP1251, ASCII only, or undecided.
//
// The text of a whole table is added value by value: addText only counts the bytes from 0x80
// up in a few classes (where the two pages' Russian letters, signs and pseudographics lie), and
// readingOf weighs the counts of the whole table against what Russian text in each page gives.
#pragma once

#include <cstddef>
#include <cstdint>

// How a table's text reads.
enum class TextReading { AsciiOnly, Cp866, Cp1251, Undecided };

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
    std::uint64_t high = 0;                             // bytes from 0x80 up
    std::uint64_t totals[TEXT_LANE_COUNTERS] = {};
    unsigned char lanes[TEXT_LANE_COUNTERS][16] = {};  // counts per vector lane, not yet in totals
    unsigned pendingBlocks = 0;                         // 16-byte blocks counted since then
};

// Adds the bytes of one text value (already cut at its first NUL).
void addText(TextEvidence& evidence, const char* bytes, std::size_t length);

// How all the text added reads. languageDriver is header byte 29 (0x26 and 0x65 name CP866, 0xC9
// CP1251): it counts only where the text leans its way without enough to decide alone.
TextReading readingOf(const TextEvidence& evidence, unsigned char languageDriver);

// How many bytes of the class the text added holds.
std::uint64_t bytesIn(const TextEvidence& evidence, ByteClass byteClass);
