// Small text helpers shared by the routines.
#pragma once

#include <string>
#include <string_view>

// The text without its trailing blanks (the space character only).
inline std::string_view withoutTrailingBlanks(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}
