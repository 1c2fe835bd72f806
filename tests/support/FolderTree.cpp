/*
 * Builds files, folders and links under a temporary top folder and tells in which order a walk
 * meets them. Whatever is created first gets its missing parents from makeParents(). The expected
 * order comes from reading the finished tree back from the disk, so it must be asked for after the
 * last entry is made.
 */
#include "FolderTree.h"

#include <algorithm>
#include <iterator>

#include "FileBytes.h"
#include "platform/NameOrder.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// Set explicitly after each creation, because the modes the system gives new entries depend on the
// umask.
constexpr fs::perms FOLDER_MODE = fs::perms(0755);
constexpr fs::perms FILE_MODE = fs::perms(0644);

void walk(const fs::path& folder, std::vector<std::string>& order)
{
    // Each folder's names as NTFS lists them, on every system.
    std::vector<fs::directory_entry> entries{fs::directory_iterator(folder), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return platform::listedBefore(utf8Of(a.path().filename()), utf8Of(b.path().filename()));
    });
    for (const fs::directory_entry& entry : entries) {
        // Follows symlinks, so a link to a folder is walked like a folder, and a loop of links
        // would not end in an orderly way.
        if (entry.is_directory()) {
            order.push_back(platform::pathInFolder(utf8Of(entry.path()), ""));
            walk(entry.path(), order);
        } else {
            order.push_back(utf8Of(entry.path()));
        }
    }
}

}  // namespace

FolderTree::FolderTree(const fs::path& base) : TempFolder(base) { fs::permissions(pathOf(path()), FOLDER_MODE); }

void FolderTree::makeParents(const std::string& relative) const
{
    // Takes each prefix that ends before a slash: "a/b/c.txt" has slashes at 1 and 3 and gives
    // "a", then "a/b". The last name is left to the caller.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string parent = path(relative.substr(0, slash));
        // False for a folder that is already there, whose mode then stays as the test may have set
        // it.
        if (fs::create_directory(pathOf(parent)))
            fs::permissions(pathOf(parent), FOLDER_MODE);
    }
}

std::string FolderTree::file(const std::string& relative) const
{
    makeParents(relative);
    const std::string full = path(relative);
    writeFile(full, "");
    fs::permissions(pathOf(full), FILE_MODE);
    return full;
}

std::string FolderTree::folder(const std::string& relative) const
{
    // The added slash makes the last name a parent too, so "a/b" creates both "a" and "a/b".
    makeParents(relative + "/");
    return path(relative);
}

std::string FolderTree::link(const std::string& relative, const std::string& target) const
{
    makeParents(relative);
    const std::string full = path(relative);
    // The target is stored as given and need not exist, so dangling links can be made.
    fs::create_symlink(pathOf(target), pathOf(full));
    return full;
}

std::vector<std::string> FolderTree::listingOrder() const
{
    std::vector<std::string> order;
    walk(path(), order);
    return order;
}

std::vector<std::string> FolderTree::inListingOrder(const std::vector<std::string>& relative) const
{
    std::vector<std::string> wanted;
    for (const std::string& name : relative)
        wanted.push_back(path(name));
    // The `::` is needed: inside the class the member of the same name hides the free function.
    return ::inListingOrder(listingOrder(), wanted);
}

std::vector<std::string> inListingOrder(const std::vector<std::string>& order, const std::vector<std::string>& wanted)
{
    std::vector<std::string> result;
    std::copy_if(order.begin(), order.end(), std::back_inserter(result), [&wanted](const std::string& path) {
        // Paths are compared as whole text, so a folder matches only with its closing separator. A
        // wanted path that is not in `order` is dropped silently, and one wanted twice appears
        // once.
        return std::find(wanted.begin(), wanted.end(), path) != wanted.end();
    });
    return result;
}
