// What the progress window says, and how far its bar stands, on every desktop layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace platform::progress_window {

inline constexpr const char* TITLE = "Quorvex: перекодировка";
inline constexpr const char* STOP = "Остановить";
inline constexpr const char* STOPPING = "Задание остановится после этой таблицы";
// Of the window's width, in average letters of its font.
inline constexpr int WIDTH_IN_LETTERS = 70;
// The bar's range.
inline constexpr int BAR_STEPS = 1000;

// Between groups of three digits: a thin space.
inline constexpr const char* THIN_SPACE = "\xE2\x80\x89";

// The number with its digits in groups of three: "1 234".
inline std::string groupedNumber(int number)
{
    const std::string digits = std::to_string(number);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > first && (digits.size() - at) % 3 == 0)
            grouped += THIN_SPACE;
        grouped += digits[at];
    }
    return grouped;
}

// While a folder's tables are listed: how many were found so far.
inline std::string searchText(int found) { return "Поиск таблиц: " + groupedNumber(found); }

inline std::string countText(int number, int count)
{
    return "Перекодируется таблица " + std::to_string(number) + " из " + std::to_string(count);
}

// The bar for table `number` of `count`, `done` of whose `total` units are recoded: the tables
// before it and its own share.
inline int barPosition(int number, int count, std::uint64_t done, std::uint64_t total)
{
    const double table = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
    const double job = count > 0 ? (number - 1 + table) / count : 0.0;
    return static_cast<int>(std::clamp(job, 0.0, 1.0) * BAR_STEPS);
}

}  // namespace platform::progress_window
