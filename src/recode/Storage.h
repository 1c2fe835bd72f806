// What the recoding and its rollback do to files by name, as one interface: the system's by
// default, another where a test plays a disk that fails or a run that dies.
#pragma once

#include <optional>
#include <string>

#include "platform/System.h"

namespace recode {

class Storage {
public:
    virtual ~Storage() = default;

    // As platform::openForUpdate, openRemovableForUpdate and openForReading.
    virtual platform::OpenedFile openForUpdate(const std::string& path) = 0;
    virtual platform::OpenedFile openRemovableForUpdate(const std::string& path) = 0;
    virtual platform::OpenedFile openForReading(const std::string& path) = 0;
    // A new file beside the named one under a hidden name, and the removal of those a cut-off
    // run left (platform/ReplacingTextFile.h).
    virtual platform::OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly) = 0;
    virtual void removeStaleBeside(const std::string& path) = 0;
    virtual void removeStaleIn(const std::string& folder, const std::string& suffix) = 0;
    virtual std::optional<platform::FileHold> lookAtHold(const std::string& path) = 0;
    virtual bool removeFile(const std::string& path, std::string& reason) = 0;
    virtual bool replaceFile(const std::string& from, const std::string& to, std::string& reason) = 0;
    virtual platform::OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason) = 0;
    virtual bool syncFolder(const std::string& folder) = 0;
    virtual bool nameExists(const std::string& path) = 0;
    virtual platform::NameType nameType(const std::string& path) = 0;
    virtual std::optional<std::string> realPath(const std::string& path) = 0;
};

// The platform:: functions themselves.
Storage& systemStorage();

}  // namespace recode
