// The file system on POSIX.
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Platform.h"

namespace platform {
namespace {

FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

std::string currentFolder()
{
    std::string folder = currentDirectory().value_or("");
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::optional<std::string> currentDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool setCurrentDirectory(const std::string& path)
{
    // A NUL inside the text would make the system see another, shorter path.
    return path.find('\0') == std::string::npos && ::chdir(path.c_str()) == 0;
}

struct DirectoryListing::State {
    std::unique_ptr<DIR, DirectoryCloser> directory;
    const dirent* entry = nullptr;
    bool failed = false;

    // The entry's status after following a symlink.
    bool status(struct stat& info) const
    {
        return ::fstatat(::dirfd(directory.get()), entry->d_name, &info, 0) == 0;
    }
};

DirectoryListing::DirectoryListing() : state_(std::make_unique<State>())
{
    state_->directory.reset(::opendir("."));
}

DirectoryListing::~DirectoryListing() = default;

bool DirectoryListing::started() const { return state_->directory != nullptr; }

std::optional<FileIdentity> DirectoryListing::folderIdentity() const
{
    struct stat info {};
    if (!started() || ::fstat(::dirfd(state_->directory.get()), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

bool DirectoryListing::next()
{
    if (!started()) {
        state_->failed = true;
        return false;
    }
    errno = 0;
    state_->entry = ::readdir(state_->directory.get());
    state_->failed = state_->entry == nullptr && errno != 0;
    return state_->entry != nullptr;
}

bool DirectoryListing::failed() const { return state_->failed; }

std::string_view DirectoryListing::name() const { return state_->entry->d_name; }

bool DirectoryListing::isDirectory() const
{
    switch (state_->entry->d_type) {
    case DT_DIR:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat info {};
        return state_->status(info) && S_ISDIR(info.st_mode);
    }
    default:
        return false;
    }
}

std::optional<FileIdentity> DirectoryListing::identity() const
{
    struct stat info {};
    if (!state_->status(info))
        return std::nullopt;
    return identityOf(info);
}

}  // namespace platform
