// Texts the program shows, for the wide Win32 calls.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/Wide.h"

namespace platform::win32 {

// The text in UTF-16; one that is no valid UTF-8 (none of the program's) shows as nothing.
inline std::wstring shown(std::string_view text) { return wide(text).value_or(std::wstring()); }

}  // namespace platform::win32
