// The file system on POSIX: its path rules, the current directory and folder listings.
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Folders.h"
#include "platform/NameOrder.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// Device and inode are needed together, as inode numbers repeat across devices.
FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

const paths::Rules PATH_RULES = paths::POSIX;

// Joins text only: a relative path keeps its .. parts and symlinks, unlike with realPath().
std::string absolutePath(const std::string& path) { return isAbsolute(path) ? path : currentFolder() + path; }

std::optional<std::string> currentDirectory()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles, from 4096 to 8192 and on; any
    // other error gives up.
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

std::optional<std::string> realPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    // Given a null buffer, realpath() allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// One entry of a listing: its name and its type as the listing told it.
struct ListedEntry {
    OrderedName name;
    unsigned char type;
};

struct DirectoryListing::State {
    std::unique_ptr<DIR, DirectoryCloser> directory;
    // The whole listing, read when it starts, in the order of NTFS; `at` is the current entry.
    std::vector<ListedEntry> entries;
    std::size_t at = 0;
    bool failed = false;

    const char* name() const { return entries[at - 1].name.name.c_str(); }

    // The entry's status after following a symlink.
    bool status(struct stat& info) const { return ::fstatat(::dirfd(directory.get()), name(), &info, 0) == 0; }

    // The entry's type bits (S_IFMT) as the listing tells them, the link itself not followed;
    // 0 when unknown.
    mode_t ownType() const
    {
        switch (entries[at - 1].type) {
        case DT_REG:
            return S_IFREG;
        case DT_DIR:
            return S_IFDIR;
        case DT_LNK:
            return S_IFLNK;
        case DT_FIFO:
            return S_IFIFO;
        case DT_CHR:
            return S_IFCHR;
        case DT_BLK:
            return S_IFBLK;
        case DT_SOCK:
            return S_IFSOCK;
        default: {
            struct stat info {};
            if (::fstatat(::dirfd(directory.get()), name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return 0;
            return info.st_mode & S_IFMT;
        }
        }
    }

    // The type bits of what the entry leads to; 0 when it leads nowhere.
    mode_t targetType() const
    {
        // Only a link or an unknown type needs the status call that follows links; a dangling link
        // fails there and gives 0.
        const mode_t own = ownType();
        if (own != S_IFLNK && own != 0)
            return own;
        struct stat info {};
        return status(info) ? info.st_mode & S_IFMT : 0;
    }

    // Reads every entry; an error ends the listing with the entries read before it.
    void readAll()
    {
        while (true) {
            errno = 0;
            const dirent* entry = ::readdir(directory.get());
            if (entry == nullptr) {
                failed = errno != 0;
                break;
            }
            entries.push_back({OrderedName(entry->d_name), entry->d_type});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    }
};

DirectoryListing::DirectoryListing() : state_(std::make_unique<State>())
{
    state_->directory.reset(::opendir("."));
    if (state_->directory)
        state_->readAll();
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
    State& s = *state_;
    if (!started()) {
        s.failed = true;
        return false;
    }
    if (s.at == s.entries.size())
        return false;
    ++s.at;
    return true;
}

bool DirectoryListing::failed() const { return state_->failed; }

std::string_view DirectoryListing::name() const { return state_->entries[state_->at - 1].name.name; }

bool DirectoryListing::isDirectory() const { return state_->targetType() == S_IFDIR; }

bool DirectoryListing::isRegularFile() const { return state_->targetType() == S_IFREG; }

bool DirectoryListing::isLink() const { return state_->ownType() == S_IFLNK; }

// Follows symlinks, so a link has its target's identity and a dangling one has none.
std::optional<FileIdentity> DirectoryListing::identity() const
{
    struct stat info {};
    if (!state_->status(info))
        return std::nullopt;
    return identityOf(info);
}

}  // namespace platform
