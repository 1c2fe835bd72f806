/*
 * Text is converted one code point at a time: a decoder and an encoder for each form meet in a
 * char32_t. Decoding UTF-8 is strict and can fail, while decoding UTF-16 accepts any sequence of
 * units. No state is kept between calls.
 */
#include "platform/Utf16.h"

namespace platform {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::size_t codePointAt(std::string_view utf8, std::size_t at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong pairs, and
    // 0xF5 upwards would pass U+10FFFF.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || at + length > utf8.size())
        return 0;
    // The mask drops the length bits: E2 82 AC keeps 2 from its lead, then becomes 0x82 and
    // 0x20AC.
    code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(utf8[at + k]);
        if (!isContinuation(byte))
            return 0;
        code = code << 6 | (byte & 0x3F);
    }
    // Overlong forms and code points past U+10FFFF name no character.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // Surrogates pass here on purpose, since utf8Of writes lone ones as three bytes.
    return overlong || code > 0x10FFFF ? 0 : length;
}

void appendUtf16(std::u16string& text, char32_t code)
{
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten 0x200 give D83D DE00.
        code -= 0x10000;
        text += static_cast<char16_t>(0xD800 | code >> 10);
        text += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

std::u16string utf16Of(std::string_view utf8, bool& valid)
{
    valid = true;
    std::u16string text;
    text.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = 0;
        const std::size_t length = codePointAt(utf8, at, code);
        if (length == 0) {
            // One bad sequence discards the whole text; only `valid` tells this from an empty
            // input.
            valid = false;
            return {};
        }
        appendUtf16(text, code);
        at += length;
    }
    return text;
}

std::string utf8Of(std::u16string_view utf16)
{
    std::string text;
    text.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const char32_t unit = utf16[at];
        // A high surrogate at the very end, or before anything but a low one, counts as lone.
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00
                          && utf16[at + 1] < 0xE000;
        if (pair) {
            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (utf16[at + 1] - 0xDC00));
            // The low half is already used, so the loop must skip it.
            ++at;
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

}  // namespace platform
