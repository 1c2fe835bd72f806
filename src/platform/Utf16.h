// UTF-8 and UTF-16, converted exactly both ways. A lone surrogate (which Windows allows in file
// names) is carried as its three-byte form, so every name read from the system comes back to it
// unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::u16string utf16Of(std::string_view utf8, bool& valid);
std::string utf8Of(std::u16string_view utf16);

// The code point whose UTF-8 form starts at `at` (within the text), and that form's length in
// bytes: 0, and `code` undefined, where the bytes there are no valid UTF-8.
std::size_t codePointAt(std::string_view utf8, std::size_t at, char32_t& code);
// Appends the code point's UTF-16 form.
void appendUtf16(std::u16string& text, char32_t code);

}  // namespace platform
