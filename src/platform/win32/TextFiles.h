// The parts of the Win32 text-file output that tests look at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The UTF-8 text in Windows-1251; nothing when 1251 lacks one of its characters.
std::optional<std::string> windows1251Of(std::string_view utf8Text);
// Every line in Windows-1251; nothing when 1251 cannot hold them all.
std::optional<std::vector<std::string>> windows1251Lines(const std::vector<std::string>& lines);

// What stands before UTF-8 text in a file written that way.
extern const std::string UTF8_MARK;

}  // namespace platform::win32
