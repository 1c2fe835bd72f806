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

}  // namespace platform
