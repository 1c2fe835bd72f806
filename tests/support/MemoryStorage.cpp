/*
 * Keeps a map from full path to shared bytes and answers the storage's operations from it. Opening
 * a name gives a MemoryFile over the same bytes, so all who have it open see each other's writes,
 * and so does bytesOf(). Removing or renaming changes only the map, while open files hold on to
 * their bytes. Names made by createBeside() follow one pattern, which both clean-up methods rely
 * on to find them again.
 */
#include "MemoryStorage.h"

#include <cstdio>

namespace {

constexpr const char* NO_SUCH_FILE = "нет такого файла";

// The hidden name createBeside gives its `number`th file beside the path.
std::string newName(const std::string& path, int number)
{
    // Eight hexadecimal digits and the closing zero fit. Number 10 beside "T.DBF" gives
    // ".T.DBF.new-0000000a".
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(number));
    return platform::folderOf(path) + "." + platform::nameOf(path) + ".new-" + suffix;
}

}  // namespace

MemoryStorage::MemoryStorage(std::string folder) : folder_(std::move(folder)) {}

std::string MemoryStorage::path(const std::string& name) const { return folder_ + "/" + name; }

void MemoryStorage::put(const std::string& path, const std::string& bytes)
{
    // New bytes replace the old object instead of changing it, so a file opened before keeps the
    // earlier contents. They count as synced from the start.
    files_[path] = std::make_shared<MemoryBytes>(MemoryBytes{bytes, bytes});
}

std::optional<std::string> MemoryStorage::bytesOf(const std::string& path) const
{
    const auto file = files_.find(path);
    if (file == files_.end())
        return std::nullopt;
    return file->second->bytes;
}

std::string MemoryStorage::names() const
{
    std::string names;
    // The map sorts by full path. Each name is followed by a space, the last one too: "A.DBF B.DBF
    // ".
    for (const auto& [path, bytes] : files_)
        names += platform::nameOf(path) + " ";
    return names;
}

platform::OpenedFile MemoryStorage::open(const std::string& path)
{
    platform::OpenedFile opened;
    const auto file = files_.find(path);
    if (file == files_.end()) {
        opened.status = platform::OpenStatus::Missing;
        opened.reason = NO_SUCH_FILE;
        return opened;
    }
    opened.file = std::make_unique<MemoryFile>(file->second, path);
    opened.status = platform::OpenStatus::Opened;
    return opened;
}

platform::OpenedFile MemoryStorage::createBeside(const std::string& path, std::string& name, bool)
{
    // The counter is shared by all paths and never goes back, so a name is not given twice, even
    // after its file is removed.
    name = newName(path, created_++);
    put(name, "");
    return open(name);
}

void MemoryStorage::removeStaleBeside(const std::string& path)
{
    // Tries every number given so far, since the counter does not tell which path a number went
    // to; names that are not there erase nothing.
    for (int number = 0; number < created_; ++number)
        files_.erase(newName(path, number));
}

void MemoryStorage::removeStaleIn(const std::string& folder, const std::string& suffix)
{
    std::erase_if(files_, [&](const auto& file) {
        const std::string& name = file.first;
        // `folder` must end with its separator. With "/m/" and the suffix ".jrn",
        // "/m/.a.jrn.new-00000000" goes; a further slash means that the file lies in a sub-folder,
        // and it stays.
        return name.starts_with(folder + ".") && name.find('/', folder.size()) == std::string::npos
               && name.find(suffix + ".new-", folder.size()) != std::string::npos;
    });
}

std::optional<platform::FileHold> MemoryStorage::lookAtHold(const std::string& path)
{
    const auto file = files_.find(path);
    if (file == files_.end())
        return std::nullopt;
    return platform::FileHold{false, file->second->bytes.size()};
}

bool MemoryStorage::removeFile(const std::string& path, std::string& reason)
{
    if (files_.erase(path) != 0)
        return true;
    reason = NO_SUCH_FILE;
    return false;
}

bool MemoryStorage::rename(const std::string& from, const std::string& to, std::string& reason)
{
    const auto file = files_.find(from);
    if (file == files_.end()) {
        reason = NO_SUCH_FILE;
        return false;
    }
    // Shares the bytes under the new name before the old one is erased, so they are never without
    // an owner. A file already at `to` loses its name, but whoever has it open can go on using it.
    files_[to] = file->second;
    files_.erase(from);
    return true;
}

bool MemoryStorage::replaceFile(const std::string& from, const std::string& to, std::string& reason)
{
    return rename(from, to, reason);
}

platform::OpenStatus MemoryStorage::renameToNew(const std::string& from, const std::string& to, std::string& reason)
{
    // Checked first because rename() would replace the file at `to` without a word.
    if (files_.contains(to)) {
        reason = "имя занято";
        return platform::OpenStatus::Exists;
    }
    return rename(from, to, reason) ? platform::OpenStatus::Opened : platform::OpenStatus::Failed;
}

platform::NameType MemoryStorage::nameType(const std::string& path)
{
    if (path == folder_)
        return platform::NameType::Folder;
    return files_.contains(path) ? platform::NameType::RegularFile : platform::NameType::Missing;
}

std::optional<std::string> MemoryStorage::realPath(const std::string& path)
{
    // The folder is accepted with or without its closing separator and returned without it. There
    // are no links here, so a file's real path is the path asked for.
    if (path == folder_ + "/" || path == folder_)
        return folder_;
    if (!files_.contains(path))
        return std::nullopt;
    return path;
}
