// Paths on POSIX: "/" separates, "/" is the root.
#include "platform/PathRules.h"
#include "platform/Platform.h"

namespace platform {

using paths::POSIX;

bool isSeparator(char c) { return paths::isSeparator(POSIX, c); }
bool isAbsolute(const std::string& path) { return paths::isAbsolute(POSIX, path); }
// Joined by plain concatenation: no separator is added, and "." or ".." are not resolved. With a
// current folder of "/data/", "a/../b.dbf" becomes "/data/a/../b.dbf". An absolute path comes back
// unchanged, and an empty one, not being absolute, yields the current folder itself.
std::string absolutePath(const std::string& path) { return isAbsolute(path) ? path : currentFolder() + path; }
std::string folderOf(const std::string& path) { return paths::folderOf(POSIX, path); }
std::string nameOf(const std::string& path) { return paths::nameOf(POSIX, path); }
std::optional<std::string> searchFolderOf(const std::string& folder) { return paths::searchFolderOf(POSIX, folder); }

std::string pathInFolder(const std::string& searchFolder, std::string_view name)
{
    return paths::pathInFolder(POSIX, searchFolder, name);
}

std::string folderToEnter(const std::string& searchFolder) { return paths::folderToEnter(POSIX, searchFolder); }

bool isInside(const std::string& path, const std::string& folder) { return paths::isInside(POSIX, path, folder); }

}  // namespace platform
