// Paths on Windows: "\" and "/" both separate; roots are "C:\" and "\\server\share\".
#include <algorithm>

#include "platform/PathRules.h"
#include "platform/Platform.h"
#include "platform/win32/Wide.h"

namespace platform {

using paths::WINDOWS;

bool isSeparator(char c) { return paths::isSeparator(WINDOWS, c); }
bool isAbsolute(const std::string& path) { return paths::isAbsolute(WINDOWS, path); }

namespace {

// The system's own spelling: "\" between names.
std::string withBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::string absolutePath(const std::string& path)
{
    if (isAbsolute(path))
        return withBackslashes(path);
    const bool plainRelative = path.size() < 2 || (!isSeparator(path[0]) && path[1] != ':');
    if (plainRelative)
        return withBackslashes(currentFolder() + path);
    // "\x" (the current drive's root) and "C:x" (drive C:'s current folder): the system knows.
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name)
        return path;
    const std::optional<std::wstring> full = win32::fullPathOf(*name);
    return full ? win32::utf8(*full) : path;
}

std::string folderOf(const std::string& path) { return paths::folderOf(WINDOWS, path); }
std::string nameOf(const std::string& path) { return paths::nameOf(WINDOWS, path); }
std::optional<std::string> searchFolderOf(const std::string& folder) { return paths::searchFolderOf(WINDOWS, folder); }

std::string pathInFolder(const std::string& searchFolder, std::string_view name)
{
    return paths::pathInFolder(WINDOWS, searchFolder, name);
}

std::string folderToEnter(const std::string& searchFolder) { return paths::folderToEnter(WINDOWS, searchFolder); }

bool isInside(const std::string& path, const std::string& folder) { return paths::isInside(WINDOWS, path, folder); }

}  // namespace platform
