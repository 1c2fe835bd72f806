// The path calls over the rules of the build's system.
#include "platform/Paths.h"

#include "platform/Folders.h"

namespace platform {

bool isSeparator(char c) { return paths::isSeparator(PATH_RULES, c); }
bool isAbsolute(const std::string& path) { return paths::isAbsolute(PATH_RULES, path); }
// Joining an empty name adds just the closing separator: "/data" becomes "/data/", and "/" stays
// as it is. A failed lookup passes empty text, which comes out as the bare separator.
std::string currentFolder() { return pathInFolder(currentDirectory().value_or(""), ""); }
std::string folderOf(const std::string& path) { return paths::folderOf(PATH_RULES, path); }
std::string nameOf(const std::string& path) { return paths::nameOf(PATH_RULES, path); }

std::optional<std::string> searchFolderOf(const std::string& folder)
{
    return paths::searchFolderOf(PATH_RULES, folder);
}

std::string pathInFolder(const std::string& searchFolder, std::string_view name)
{
    return paths::pathInFolder(PATH_RULES, searchFolder, name);
}

std::string folderToEnter(const std::string& searchFolder) { return paths::folderToEnter(PATH_RULES, searchFolder); }

// Compares text only: a link or ".." left in either path is not resolved here.
bool isInside(const std::string& path, const std::string& folder) { return paths::isInside(PATH_RULES, path, folder); }

}  // namespace platform
