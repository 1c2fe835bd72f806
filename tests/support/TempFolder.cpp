#include "TempFolder.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "FileBytes.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// Gives the folder and everything below it (not through links) its owner's access back.
void reopen(const fs::path& folder)
{
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code listing;
    for (fs::directory_iterator entry(folder, listing), end; !listing && entry != end; entry.increment(listing)) {
        const fs::file_type type = entry->symlink_status(ignored).type();
        if (type == fs::file_type::directory)
            reopen(entry->path());
        else if (type == fs::file_type::regular)  // Windows removes no read-only file
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

}  // namespace

TempFolder::TempFolder(const fs::path& base)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path folder = base / ("quorvex-test-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            // The folder's own path, without links on the way: the one the current directory shows.
            path_ = utf8Of(fs::canonical(folder));
        }
    }
    if (path_.empty())
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
}

std::string TempFolder::path(const std::string& relative) const
{
    std::string full = platform::pathInFolder(path_, relative);
    // The relative part in the system's own spelling, as the program writes paths.
    if (platform::isSeparator('\\'))
        std::replace(full.begin() + static_cast<std::ptrdiff_t>(path_.size()), full.end(), '/', '\\');
    return full;
}

TempFolder::~TempFolder()
{
    reopen(pathOf(path_));
    std::error_code ignored;
    fs::remove_all(pathOf(path_), ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const std::string full = path(name);
    writeFile(full, bytes);
    setModificationTime(full, WRITTEN_AT);
    return full;
}
