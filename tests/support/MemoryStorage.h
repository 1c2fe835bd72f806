// Files by name in memory, as the recoding's storage sees them: for the journal's and the
// transaction's tests, which need no disk. Every file is a MemoryFile over bytes kept here;
// nothing is locked, and a removed or renamed file stays usable to whoever has it open.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "MemoryFile.h"
#include "recode/Storage.h"

class MemoryStorage final : public recode::Storage {
public:
    // Its files lie in `folder`, an absolute path without a closing separator.
    explicit MemoryStorage(std::string folder);

    const std::string& folder() const { return folder_; }
    // The full path of a name in the folder.
    std::string path(const std::string& name) const;
    void put(const std::string& path, const std::string& bytes);
    // The bytes at the path as written, or nothing when the name is not there.
    std::optional<std::string> bytesOf(const std::string& path) const;
    // The names there, in order.
    std::string names() const;

    platform::OpenedFile openForUpdate(const std::string& path) override { return open(path); }
    platform::OpenedFile openRemovableForUpdate(const std::string& path) override { return open(path); }
    platform::OpenedFile openForReading(const std::string& path) override { return open(path); }
    platform::OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly) override;
    void removeStaleBeside(const std::string& path) override;
    void removeStaleIn(const std::string& folder, const std::string& suffix) override;
    std::optional<platform::FileHold> lookAtHold(const std::string& path) override;
    bool removeFile(const std::string& path, std::string& reason) override;
    bool replaceFile(const std::string& from, const std::string& to, std::string& reason) override;
    platform::OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason) override;
    bool syncFolder(const std::string&) override { return true; }
    bool nameExists(const std::string& path) override { return files_.contains(path) || path == folder_; }
    platform::NameType nameType(const std::string& path) override;
    std::optional<std::string> realPath(const std::string& path) override;

private:
    platform::OpenedFile open(const std::string& path);
    bool rename(const std::string& from, const std::string& to, std::string& reason);

    std::string folder_;
    std::map<std::string, std::shared_ptr<MemoryBytes>> files_;
    int created_ = 0;
};
