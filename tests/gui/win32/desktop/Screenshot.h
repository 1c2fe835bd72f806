// A picture of the desktop program's first start dialog, taken from the screen.
#pragma once

#include <filesystem>

namespace gui_test {

// Starts the program, waits until its start dialog is drawn, writes it into the PNG file, and
// leaves the program with Esc.
void drawStartDialog(const std::filesystem::path& program, const std::filesystem::path& output);

}  // namespace gui_test
