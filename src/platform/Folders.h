// The current directory and its listing: defined by the system layer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace platform {

// The process's current directory, or nothing when it cannot be obtained.
std::optional<std::string> currentDirectory();
// chdir: false when the folder cannot be made the current directory.
bool setCurrentDirectory(const std::string& path);

// The absolute path of what the path names, every symlink on the way followed (a relative path
// from the current directory); nothing when it leads nowhere or cannot be resolved.
std::optional<std::string> realPath(const std::string& path);

// The listing of the current directory, read whole as it starts and open for the life of the
// object. Entries come in the order NTFS lists a folder (platform/NameOrder.h) on every system,
// hidden ones and "." and ".." included.
class DirectoryListing {
public:
    DirectoryListing();
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // False when the listing could not start.
    bool started() const;
    // The listed folder's identity; nothing when the system cannot tell it.
    std::optional<FileIdentity> folderIdentity() const;
    // Moves to the next entry: false when the listing has ended, at its end or on an error.
    bool next();
    // After next() returned false: true when the listing ended on an error.
    bool failed() const;
    // The current entry's name exactly as listed; valid until the next call of next().
    std::string_view name() const;
    // The current entry is a folder, or a symlink that leads to one.
    bool isDirectory() const;
    // The current entry is a regular file, or a symlink that leads to one (not a device, FIFO
    // or socket).
    bool isRegularFile() const;
    // The current entry is a symbolic link.
    bool isLink() const;
    // The identity of what the current entry leads to, after a symlink; nothing when it
    // cannot be looked up (a dangling link, for one).
    std::optional<FileIdentity> identity() const;

private:
    // The system layer's own.
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
