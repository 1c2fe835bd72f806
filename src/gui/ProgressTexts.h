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
