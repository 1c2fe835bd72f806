#include "FolderTree.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms FOLDER_MODE = fs::perms(0755);
constexpr fs::perms FILE_MODE = fs::perms(0644);

void reopen(const fs::path& folder)
{
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_directory(error) && !entry->is_symlink(error))
            reopen(entry->path());
    }
}

void walk(const fs::path& folder, std::vector<std::string>& order)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            order.push_back(entry.path().string() + "/");
            walk(entry.path(), order);
        } else {
            order.push_back(entry.path().string());
        }
    }
}

}  // namespace

FolderTree::FolderTree(const fs::path& base)
{
    std::string pattern = (base / "quorvex-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
    top_ = pattern;
    fs::permissions(top_, FOLDER_MODE);
}

FolderTree::~FolderTree()
{
    reopen(top_);
    std::error_code error;
    fs::remove_all(top_, error);
}

void FolderTree::makeParents(const std::string& relative) const
{
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string parent = path(relative.substr(0, slash));
        if (fs::create_directory(parent))
            fs::permissions(parent, FOLDER_MODE);
    }
}

std::string FolderTree::file(const std::string& relative) const
{
    makeParents(relative);
    const std::string full = path(relative);
    if (!std::ofstream(full))
        throw std::runtime_error("cannot create " + full);
    fs::permissions(full, FILE_MODE);
    return full;
}

std::string FolderTree::folder(const std::string& relative) const
{
    makeParents(relative + "/");
    return path(relative);
}

std::string FolderTree::link(const std::string& relative, const std::string& target) const
{
    makeParents(relative);
    const std::string full = path(relative);
    fs::create_symlink(target, full);
    return full;
}

std::vector<std::string> FolderTree::listingOrder() const
{
    std::vector<std::string> order;
    walk(top_, order);
    return order;
}

std::vector<std::string> FolderTree::inListingOrder(const std::vector<std::string>& relative) const
{
    std::vector<std::string> wanted;
    for (const std::string& path : relative)
        wanted.push_back(this->path(path));
    return ::inListingOrder(listingOrder(), wanted);
}

std::vector<std::string> inListingOrder(const std::vector<std::string>& order, const std::vector<std::string>& wanted)
{
    std::vector<std::string> result;
    std::copy_if(order.begin(), order.end(), std::back_inserter(result), [&wanted](const std::string& path) {
        return std::find(wanted.begin(), wanted.end(), path) != wanted.end();
    });
    return result;
}

CurrentDirectoryGuard::CurrentDirectoryGuard() : folder_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

CurrentDirectoryGuard::~CurrentDirectoryGuard()
{
    if (folder_ >= 0) {
        [[maybe_unused]] const int result = ::fchdir(folder_);
        ::close(folder_);
    }
}
