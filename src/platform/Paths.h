// Paths as the build's system spells them. The system layer gives its rules and absolutePath;
// the rest is portable over the rules (Paths.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/PathRules.h"

namespace platform {

// The build's system's path rules (paths::POSIX or paths::WINDOWS). POSIX: "/" separates names,
// and "/" is the root. Windows: "\" and "/" both separate, and a root is a drive's ("C:\") or a
// share's ("\\server\share\").
extern const paths::Rules PATH_RULES;

bool isSeparator(char c);
// The path starts at a root (on Windows "C:x" and "\x" do not: they depend on a current folder).
bool isAbsolute(const std::string& path);
// The path as an absolute one, from the current directory, in the system's spelling (on Windows
// with "\" between its names).
std::string absolutePath(const std::string& path);
// The current directory with a separator at its end, or the root alone when it cannot be
// obtained ("/"; on Windows "\", the current drive's).
std::string currentFolder();
// The folder part of a path with its closing separator ("/data/maps/" of "/data/maps/a.dbf";
// empty when there is none), and the name behind it.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
// A folder as the table search takes it: without closing separators, where the root of POSIX is
// the empty text and a root of Windows keeps its separator ("C:\", never "C:"). Nothing when
// the text holds no separator at all, and so names no folder.
std::optional<std::string> searchFolderOf(const std::string& folder);
// The path of a name in a search folder; and the search folder as a folder to enter.
std::string pathInFolder(const std::string& searchFolder, std::string_view name);
std::string folderToEnter(const std::string& searchFolder);
// Both absolute real paths: the path is the folder or lies below it.
bool isInside(const std::string& path, const std::string& folder);

}  // namespace platform
