// The desktop test: a single-file job and a mass job through the program's real windows, then
// Esc. Throws Failure on the first check that does not hold.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace gui_test {

void runDesktopJobs(const std::filesystem::path& program, const std::function<void(const std::string&)>& say);

}  // namespace gui_test
