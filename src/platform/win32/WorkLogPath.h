// The parts of the Win32 work-log place that tests look at.
#pragma once

#include <optional>
#include <string>

namespace platform::win32 {

// The user's profile folder ("C:\Users\name").
std::optional<std::string> profileFolder();
// The preferred path when an existing file there can be written or a new one made (the look
// leaves nothing behind); else
// "__Quorvex.txt" in the fallback folder. The preferred one when there is no fallback folder, so
// that its failure is reported.
std::optional<std::string> chooseWorkLogPath(const std::string& preferred,
                                             const std::optional<std::string>& fallbackFolder);

}  // namespace platform::win32
