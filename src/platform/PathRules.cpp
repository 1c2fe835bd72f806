/*
 * Works out roots, folders and names from path text alone, without touching the disk, under the
 * rule set passed in. rootLength decides where a root ends, and the absolute, trimming and
 * containment checks build on it. A search folder carries no closing separators beyond its root,
 * and the POSIX root becomes empty text; pathInFolder and folderToEnter turn that form back into
 * usable paths.
 */
#include "platform/PathRules.h"

namespace platform::paths {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "\\server\share\": up to and including the separator after the share, or the whole text
// when nothing follows the share; 0 when the server or the share is missing.
std::size_t shareRootLength(const Rules& rules, std::string_view path)
{
    // Starts behind the two leading separators that rootLength has already checked.
    // "\\srv\share\x" gives 12, "\\srv\share" its whole 11, and "\\srv" gives 0 because the share
    // part is empty.
    std::size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        const std::size_t begin = at;
        while (at < path.size() && !isSeparator(rules, path[at]))
            ++at;
        if (at == begin)
            return 0;
        if (at < path.size())
            ++at;
    }
    return at;
}

std::size_t lastSeparator(const Rules& rules, const std::string& path)
{
    // Counts one above the index, so the unsigned counter ends at 0 instead of wrapping.
    for (std::size_t at = path.size(); at > 0; --at) {
        if (isSeparator(rules, path[at - 1]))
            return at - 1;
    }
    return std::string::npos;
}

}  // namespace

bool isSeparator(const Rules& rules, char c) { return c == '/' || (rules.backslashes && c == '\\'); }

std::size_t rootLength(const Rules& rules, std::string_view path)
{
    if (!rules.drivesAndShares)
        return !path.empty() && path[0] == '/' ? 1 : 0;
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSeparator(rules, path[2]))
        return 3;
    if (path.size() >= 2 && isSeparator(rules, path[0]) && isSeparator(rules, path[1]))
        return shareRootLength(rules, path);
    return 0;
}

bool isAbsolute(const Rules& rules, std::string_view path) { return rootLength(rules, path) > 0; }

std::string folderOf(const Rules& rules, const std::string& path)
{
    const std::size_t last = lastSeparator(rules, path);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string nameOf(const Rules& rules, const std::string& path)
{
    const std::size_t last = lastSeparator(rules, path);
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::optional<std::string> searchFolderOf(const Rules& rules, const std::string& folder)
{
    if (lastSeparator(rules, folder) == std::string::npos)
        return std::nullopt;
    const std::size_t root = rootLength(rules, folder);
    std::size_t end = folder.size();
    // Stops at the root, so "C:\" keeps its separator while "/data/maps/" becomes "/data/maps".
    while (end > root && isSeparator(rules, folder[end - 1]))
        --end;
    if (end == root && !rules.drivesAndShares)
        return std::string();  // "/" and "//" alike
    return folder.substr(0, end);
}

std::string pathInFolder(const Rules& rules, const std::string& searchFolder, std::string_view name)
{
    std::string path;
    path.reserve(searchFolder.size() + 1 + name.size());
    path += searchFolder;
    // Empty text stands for the POSIX root and needs its separator: "" and "a.dbf" give "/a.dbf".
    // "C:\" already ends in one and gets no second.
    if (searchFolder.empty() || !isSeparator(rules, searchFolder.back()))
        path += rules.separator;
    path += name;
    return path;
}

std::string folderToEnter(const Rules& rules, const std::string& searchFolder)
{
    return searchFolder.empty() ? std::string(1, rules.separator) : searchFolder;
}

bool isInside(const Rules& rules, const std::string& path, const std::string& folder)
{
    // Text is compared exactly, letter case included. "/data/maps2" shares the prefix "/data/maps"
    // but has "2" where a separator must stand, so it is outside.
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    // A root holds everything that starts with it; another folder only what follows a separator.
    return folder.size() == rootLength(rules, folder) || path.size() == folder.size()
           || isSeparator(rules, path[folder.size()]);
}

}  // namespace platform::paths
