// Files rewritten in place, and the names around them: defined by the system layer.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace platform {

// What every name of one file or folder shares: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// One open file, as the recoding engine reads and rewrites it. Every failing call leaves its
// reason in lastError().
class File {
public:
    virtual ~File() = default;
    // Reads up to `bytes` at the offset: the number read, fewer only at the end of the file;
    // nothing on an error.
    virtual std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) = 0;
    // Writes all `bytes` at the offset.
    virtual bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) = 0;
    // The file's size now.
    virtual std::optional<std::uint64_t> size() = 0;
    // Makes what was written durable.
    virtual bool sync() = 0;
    // Starts writing what was written in the range to the disk and returns at once: a sync after
    // has less left to wait for. A hint only; where the system has no such call, nothing.
    virtual void startWriting(std::uint64_t offset, std::uint64_t length)
    {
        (void)offset;
        (void)length;
    }
    // Closes the file (releasing its lock); the destructor closes it too, ignoring failure.
    virtual bool close() = 0;
    virtual std::string lastError() const = 0;
    // What every name of the open file shares; nothing when the system cannot tell.
    virtual std::optional<FileIdentity> identity() { return std::nullopt; }
    // The absolute real path by which the system knows the open file now, whatever became of
    // the name it was opened by; nothing when it cannot tell (or the file has no name any more).
    virtual std::optional<std::string> openedPath() { return std::nullopt; }
};

enum class OpenStatus {
    Opened,
    Missing,     // no such file
    NotRegular,  // a folder, device, FIFO or socket: never opened for writing
    ReadOnly,    // no write permission (on POSIX: no write bit at all, root included)
    Locked,      // another program holds it
    Exists,      // createNew(): the name is taken
    Failed,      // any other reason
};

struct OpenedFile {
    std::unique_ptr<File> file;  // set when status is Opened
    OpenStatus status = OpenStatus::Failed;
    std::string reason;  // why not, in Russian words (platform/SystemReasons.h)
};

// Exactly the path, for reading and writing in place: a regular file (told from its type
// before it is opened), locked exclusively until it is closed. A file another program holds
// locked is not opened (Locked); on Windows, where scanners and indexers hold files for an
// instant, only once it has stayed held for 2 s (for the reading and removable opens too).
OpenedFile openForUpdate(const std::string& path);
// The same for a file that is to be removed while it is held (a journal).
OpenedFile openRemovableForUpdate(const std::string& path);
// Exactly the path, for reading only.
OpenedFile openForReading(const std::string& path);
// A new file for writing and reading, locked as openForUpdate locks where the system can (and
// removable while it is held); Exists when the name is taken (whatever it names).
// `ownerOnly`: readable by its owner alone (where the system has such permissions).
OpenedFile createNew(const std::string& path, bool ownerOnly = false);
// Whether another program holds the regular file at the path as openForUpdate and createNew
// hold theirs, looked at without holding it or keeping it from being removed, and its size;
// nothing when the look cannot tell.
struct FileHold {
    bool held = false;
    std::uint64_t size = 0;
};
std::optional<FileHold> lookAtHold(const std::string& path);

// The open file lies inside the folder (an absolute real path), told by the file itself: a link
// or a folder swapped on the way to it changes nothing.
inline bool liesInside(File& file, const std::string& folder)
{
    const std::optional<std::string> path = file.openedPath();
    return path && !folder.empty() && isInside(*path, folder);
}

// Removes the name; false with the system's reason.
bool removeFile(const std::string& path, std::string& reason);
// Renames over an existing name, in one step.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason);
// Renames to a name that is to be new, in one step: false when the name is taken (Exists) or the
// system refuses (Failed, with its reason).
OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason);
// Makes the folder's names (a new, renamed or removed file) durable.
bool syncFolder(const std::string& folder);
// The names in the folder (hidden ones included, "." and ".." not), in the order the system
// gives them; nothing when it cannot be listed. The current directory stays as it is.
std::optional<std::vector<std::string>> namesIn(const std::string& folder);
// Whether the name stands for anything at all (a dangling link included).
bool nameExists(const std::string& path);
// What the name itself stands for, a symlink not followed.
enum class NameType { Missing, RegularFile, Folder, Link, Other };
NameType nameType(const std::string& path);

}  // namespace platform
