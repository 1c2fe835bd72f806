// A field's text from one code page to the other, as ANSI2OEM and OEM2ANSI give it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Windows (1251) to DOS (866) and back. The result fills all of `result`: the converted text
// without the argument's trailing blanks, stopped at the argument's first NUL, then a NUL and
// blanks; when the text does not fit, its first result.size() characters and no NUL. Both return
// the length of the converted text, which is where its NUL stands when it fits.
std::size_t ANSI2OEM(std::string_view text, std::span<char> result);
std::size_t OEM2ANSI(std::string_view text, std::span<char> result);
