// The parts of the Win32 text-file output that tests look at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The UTF-8 text in Windows-1251; nothing when 1251 lacks one of its characters.
std::optional<std::string> windows1251Of(std::string_view utf8Text);
// The file's bytes for the lines, each closed by CR LF: Windows-1251, or UTF-8 after a byte-order
// mark when 1251 cannot hold them all.
std::string logBytes(const std::vector<std::string>& lines);

}  // namespace platform::win32
