// Small text helpers shared by the routines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace text_detail {

constexpr std::uint64_t EIGHT_BLANKS = 0x2020202020202020;

// The eight bytes at `at` with every blank turned to zero.
inline std::uint64_t nonBlanks(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word ^ EIGHT_BLANKS;
}

}  // namespace text_detail

// The text without its trailing blanks (the space character only). Field values often end in
// long runs of blanks, so they are looked at eight bytes at a time.
inline std::string_view withoutTrailingBlanks(std::string_view text)
{
    std::size_t end = text.size();
    for (; end >= 8; end -= 8) {
        if (const std::uint64_t other = text_detail::nonBlanks(text, end - 8))
            return text.substr(0, end - static_cast<std::size_t>(__builtin_clzll(other) / 8));
    }
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

// The text without its leading blanks.
inline std::string_view withoutLeadingBlanks(std::string_view text)
{
    std::size_t begin = 0;
    for (; begin + 8 <= text.size(); begin += 8) {
        if (const std::uint64_t other = text_detail::nonBlanks(text, begin))
            return text.substr(begin + static_cast<std::size_t>(__builtin_ctzll(other) / 8));
    }
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    return text.substr(begin);
}

// Appends a character as UTF-8.
inline void appendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Whether a backslash separates the names of a path, as on Windows; elsewhere it is a character
// of a name.
#ifdef _WIN32
inline constexpr bool BACKSLASH_SEPARATES = true;
#else
inline constexpr bool BACKSLASH_SEPARATES = false;
#endif

// The name as one line shows it: each control character (a byte below 0x20, and 0x7F) as \xNN,
// and where a backslash is a character of names, that as two, so that no name reads as another's
// escape.
inline std::string shownName(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' && !BACKSLASH_SEPARATES) {
            shown += "\\\\";
            continue;
        }
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        const char* digits = "0123456789ABCDEF";
        shown += "\\x";
        shown += digits[byte >> 4];
        shown += digits[byte & 0x0F];
    }
    return shown;
}

namespace text_detail {

// The text with the letters from `first` to `first` + 25 moved to the other case.
inline std::string otherAsciiCase(std::string_view text, char first)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= first && c <= first + 25)
            c = static_cast<char>(c ^ 0x20);
    }
    return result;
}

}  // namespace text_detail

// The text with its ASCII letters made small, or capitals; other bytes as they are.
inline std::string asciiLower(std::string_view text) { return text_detail::otherAsciiCase(text, 'A'); }
inline std::string asciiUpper(std::string_view text) { return text_detail::otherAsciiCase(text, 'a'); }
