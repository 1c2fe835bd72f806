// Real folder trees for tests, in unique temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

// path() is the top folder of the tree.
class FolderTree : public TempFolder {
public:
    // A new, empty top folder (mode 0755) under the base folder.
    explicit FolderTree(const std::filesystem::path& base = std::filesystem::temp_directory_path());

    // Each creates what it names, and the folders on the way (mode 0755), and returns its full path.
    std::string file(const std::string& relative) const;  // an empty file, mode 0644
    std::string folder(const std::string& relative) const;
    std::string link(const std::string& relative, const std::string& target) const;

    // Every path under the top folder in the order a pre-order walk of the system's listings,
    // each in the order of NTFS, meets it, sub-folders (symlinks to folders included) with a closing separator. The
    // tree must hold no symlink loop.
    std::vector<std::string> listingOrder() const;
    // The full paths of the relative paths, in listing order.
    std::vector<std::string> inListingOrder(const std::vector<std::string>& relative) const;

private:
    void makeParents(const std::string& relative) const;
};

// The paths of order that are among wanted, in the order of order.
std::vector<std::string> inListingOrder(const std::vector<std::string>& order, const std::vector<std::string>& wanted);
