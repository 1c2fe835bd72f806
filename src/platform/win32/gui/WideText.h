// UTF-8 inside the program, UTF-16 at the Win32 boundary.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring wide(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf8(std::wstring_view text);

}  // namespace platform::win32
