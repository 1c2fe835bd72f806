#include "TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

#include "FileBytes.h"

namespace fs = std::filesystem;

namespace {

// Gives the folder and every folder below it (not through links) its owner's access back.
void reopen(const fs::path& folder)
{
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code listing;
    for (fs::directory_iterator entry(folder, listing), end; !listing && entry != end; entry.increment(listing)) {
        if (entry->symlink_status(ignored).type() == fs::file_type::directory)
            reopen(entry->path());
    }
}

}  // namespace

TempFolder::TempFolder(const fs::path& base)
{
    std::string pattern = (base / "quorvex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
    // The folder's own path, without links on the way: the one the current directory shows.
    path_ = fs::canonical(pattern).string();
}

TempFolder::~TempFolder()
{
    reopen(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const std::string full = path(name);
    writeFile(full, bytes);
    const timespec longAgo[2] = {WRITTEN_AT, WRITTEN_AT};
    if (::utimensat(AT_FDCWD, full.c_str(), longAgo, 0) != 0)
        throw std::runtime_error("cannot date " + full);
    return full;
}
