/*
 * Passes each file operation on to the platform function of the same name and hands back its
 * result, and any name or reason it fills in, unchanged. The class holds no fields, so a call
 * leaves nothing behind in it for the next one. Being in an unnamed namespace, it can be had only
 * as a Storage reference from systemStorage(), which keeps callers bound to the interface alone.
 */
#include "recode/Storage.h"

#include "platform/ReplacingTextFile.h"

namespace recode {
namespace {

class SystemStorage final : public Storage {
public:
    // The platform:: prefix is needed: without it the name would find this member first and the
    // call would recurse into itself.
    platform::OpenedFile openForUpdate(const std::string& path) override { return platform::openForUpdate(path); }
    platform::OpenedFile openRemovableForUpdate(const std::string& path) override
    {
        return platform::openRemovableForUpdate(path);
    }
    platform::OpenedFile openForReading(const std::string& path) override { return platform::openForReading(path); }
    platform::OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly) override
    {
        return platform::createBeside(path, name, ownerOnly);
    }
    void removeStaleBeside(const std::string& path) override { platform::removeStaleBeside(path); }
    void removeStaleIn(const std::string& folder, const std::string& suffix) override
    {
        platform::removeStaleIn(folder, suffix);
    }
    std::optional<platform::FileHold> lookAtHold(const std::string& path) override
    {
        return platform::lookAtHold(path);
    }
    bool removeFile(const std::string& path, std::string& reason) override
    {
        return platform::removeFile(path, reason);
    }
    bool replaceFile(const std::string& from, const std::string& to, std::string& reason) override
    {
        return platform::replaceFile(from, to, reason);
    }
    platform::OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason) override
    {
        return platform::renameToNew(from, to, reason);
    }
    bool syncFolder(const std::string& folder) override { return platform::syncFolder(folder); }
    bool nameExists(const std::string& path) override { return platform::nameExists(path); }
    platform::NameType nameType(const std::string& path) override { return platform::nameType(path); }
    std::optional<std::string> realPath(const std::string& path) override { return platform::realPath(path); }
};

}  // namespace

Storage& systemStorage()
{
    // Built on the first call, once even if threads race for it, so later calls share the same
    // object.
    static SystemStorage storage;
    return storage;
}

}  // namespace recode
