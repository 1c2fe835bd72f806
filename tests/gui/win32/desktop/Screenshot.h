// Pictures of windows, taken from the screen.
#pragma once

#include <windows.h>

#include <filesystem>

namespace gui_test {

// Waits until the window is drawn and writes what the screen shows of it into the PNG file.
void writePicture(HWND window, const std::filesystem::path& output);

// Starts the program, waits until its start dialog is drawn, writes it into the PNG file, and
// leaves the program with Esc.
void drawStartDialog(const std::filesystem::path& program, const std::filesystem::path& output);

}  // namespace gui_test
