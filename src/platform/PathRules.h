// The path rules of both systems as pure functions, so that either set can be tested anywhere.
// The path calls of Paths.h answer with the set of the build's system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::paths {

struct Rules {
    char separator;        // the one the program writes
    bool backslashes;      // "\" separates too
    bool drivesAndShares;  // roots are "C:\" and "\\server\share\"
};

inline constexpr Rules POSIX{'/', false, false};
inline constexpr Rules WINDOWS{'\\', true, true};

bool isSeparator(const Rules& rules, char c);
// The length of the root an absolute path starts with, the root's closing separator included
// where it has one; 0 for a relative path.
std::size_t rootLength(const Rules& rules, std::string_view path);
bool isAbsolute(const Rules& rules, std::string_view path);
std::string folderOf(const Rules& rules, const std::string& path);
std::string nameOf(const Rules& rules, const std::string& path);
std::optional<std::string> searchFolderOf(const Rules& rules, const std::string& folder);
std::string pathInFolder(const Rules& rules, const std::string& searchFolder, std::string_view name);
std::string folderToEnter(const Rules& rules, const std::string& searchFolder);
bool isInside(const Rules& rules, const std::string& path, const std::string& folder);

}  // namespace platform::paths
