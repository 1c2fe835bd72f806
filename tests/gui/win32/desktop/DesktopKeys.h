// The desktop test by the keyboard alone: every window the program shows takes the keys as it
// comes up, without a click. Throws Failure on the first check that does not hold.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace gui_test {

// A job without a table, then a mass job over a folder typed into the folder pick, stopped
// with Esc in its progress window; then Esc.
void runKeyboardJobs(const std::filesystem::path& program, const std::function<void(const std::string&)>& say);

}  // namespace gui_test
