// Russian text written in UTF-8 in the source, turned into the bytes of CP866 or CP1251.
// Header only: the classifier's benchmark uses it too.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace russian_text {

// The bytes of a character besides ASCII and the Russian letters, 0 where the page has none
// (CP866 text wrote those signs in ASCII: see asciiFor).
struct Sign {
    char32_t character;
    unsigned char dos;
    unsigned char win;
};

// A character stands here at most once, and a zero in either column sends encoded to its fallback.
// For example, № is 0xFC in CP866 and 0xB9 in CP1251, while √ has a byte in CP866 only.
inline constexpr Sign SIGNS[] = {
    {U'\u00A0', 0xFF, 0xA0}, {U'«', 0, 0xAB}, {U'»', 0, 0xBB}, {U'№', 0xFC, 0xB9}, {U'–', 0, 0x96}, {U'—', 0, 0x97},
    {U'…', 0, 0x85},         {U'“', 0, 0x93}, {U'”', 0, 0x94}, {U'„', 0, 0x84},    {U'‘', 0, 0x91}, {U'’', 0, 0x92},
    {U'°', 0xF8, 0xB0},      {U'§', 0, 0xA7}, {U'©', 0, 0xA9}, {U'±', 0, 0xB1},    {U'•', 0, 0x95}, {U'·', 0xFA, 0xB7},
    {U'∙', 0xF9, 0},         {U'√', 0xFB, 0}, {U'■', 0xFE, 0}, {U'─', 0xC4, 0},    {U'│', 0xB3, 0}, {U'┌', 0xDA, 0},
    {U'┐', 0xBF, 0},         {U'└', 0xC0, 0}, {U'┘', 0xD9, 0}, {U'├', 0xC3, 0},    {U'┤', 0xB4, 0}, {U'┬', 0xC2, 0},
    {U'┴', 0xC1, 0},         {U'┼', 0xC5, 0}, {U'═', 0xCD, 0}, {U'║', 0xBA, 0},    {U'╔', 0xC9, 0}, {U'╗', 0xBB, 0},
    {U'╚', 0xC8, 0},         {U'╝', 0xBC, 0}, {U'╠', 0xCC, 0}, {U'╣', 0xB9, 0},    {U'╦', 0xCB, 0}, {U'╩', 0xCA, 0},
    {U'╬', 0xCE, 0},         {U'█', 0xDB, 0}, {U'░', 0xB0, 0}, {U'▒', 0xB1, 0},    {U'▓', 0xB2, 0}, {U'▄', 0xDC, 0},
    {U'▀', 0xDF, 0},
};

// What CP866 text wrote for a typographic sign it lacks.
inline const char* asciiFor(char32_t character)
{
    switch (character) {
    case U'«':
    case U'»':
    case U'“':
    case U'”':
    case U'„':
        return "\"";
    case U'‘':
    case U'’':
        return "'";
    case U'–':
    case U'—':
        return "-";
    case U'…':
        return "...";
    default:
        return nullptr;
    }
}

// Decodes the character that starts at the offset and moves the offset past it, which is how
// encoded walks the text. The offset must lie inside the text on entry, since the lead byte is
// read without a check.
inline char32_t nextCharacter(std::string_view utf8, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    if (lead < 0x80)
        return lead;
    // The lead byte tells how many bytes follow, and the shifted mask keeps just its payload bits.
    // For Ж, bytes 0xD0 0x96, one byte follows: 0xD0 & 0x1F is 0x10, and shifting in 0x16 gives
    // 0x416.
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t character = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if (at >= utf8.size())
            throw std::invalid_argument("cut UTF-8 sequence");
        character = character << 6 | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    }
    return character;
}

// The text in CP866 (dos) or CP1251.
inline std::string encoded(std::string_view utf8, bool dos)
{
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCharacter(utf8, at);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c >= U'А' && c <= U'я') {
            const int letter = static_cast<int>(c - U'А');  // capitals 0-31, small letters 32-63
            const int small = letter - 32;
            // CP1251 keeps the 64 letters in one run from 0xC0, but CP866 splits the small ones
            // after п: а to п start at 0xA0, р to я at 0xE0. So р, letter 48 and small 16, becomes
            // 0xE0 in CP866 and 0xF0 in CP1251.
            bytes += static_cast<char>(!dos          ? 0xC0 + letter
                                       : letter < 32 ? 0x80 + letter
                                       : small < 16  ? 0xA0 + small
                                                     : 0xE0 + small - 16);
        } else if (c == U'Ё' || c == U'ё') {
            // Ё and ё lie outside the range from А to я in Unicode, so they take bytes of their
            // own.
            bytes += static_cast<char>(dos ? (c == U'Ё' ? 0xF0 : 0xF1) : (c == U'Ё' ? 0xA8 : 0xB8));
        } else {
            const Sign* sign = nullptr;
            for (const Sign& s : SIGNS) {
                if (s.character == c)
                    sign = &s;
            }
            // Zero covers both an unlisted character and one the page lacks. CP866 then tries
            // ASCII, so … becomes three bytes; CP1251 has no such fallback and throws.
            const unsigned char byte = sign == nullptr ? 0 : dos ? sign->dos : sign->win;
            if (byte != 0)
                bytes += static_cast<char>(byte);
            else if (const char* ascii = dos ? asciiFor(c) : nullptr)
                bytes += ascii;
            else
                throw std::invalid_argument("no byte for U+" + std::to_string(static_cast<unsigned long>(c)));
        }
    }
    return bytes;
}

inline std::string dos(std::string_view utf8) { return encoded(utf8, true); }
inline std::string win(std::string_view utf8) { return encoded(utf8, false); }

}  // namespace russian_text
