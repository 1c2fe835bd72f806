// Files replaced whole in one step, and the text-file output that the system layers build on.
#pragma once

#include "platform/Files.h"
#include "platform/WorkLog.h"

namespace platform {

// Lines go to a new file beside the named one, which close() renames over the name: nothing is
// ever written through an existing name, and only a regular file is replaced. Portable over the
// file interface.
TextFileOutput& replacingTextFiles();

// A new file beside the named one under a hidden name unlikely to be taken (".NAME.new-" and
// eight hex digits), its name left in `name`; `ownerOnly` as createNew takes it.
OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly = false);
// Removes the regular files of that hidden pattern beside the named one, left by a run that
// was cut off.
void removeStaleBeside(const std::string& path);
// The same for every name in the folder (as folderOf gives it) that ends in the suffix, with one
// look at the folder.
void removeStaleIn(const std::string& folder, const std::string& suffix);

// A file's new content made ready beside it, durable, to be put in its place in one step; until
// then, and when it is dropped unused, the file is as it was.
class Replacement {
public:
    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // False with the reason. `file()` is the new file, open, for a look at where it lies.
    bool prepare(const std::string& path, std::string_view bytes, std::string& reason);
    File& file() { return *file_; }
    // Renames the new file over the name; its folder is left to be synced by the caller.
    bool put(std::string& reason);

private:
    std::string target_;
    std::string temporary_;
    std::unique_ptr<File> file_;
};

// Replaces the file's whole content in one step: the bytes go to a new file beside it, made
// durable and renamed over it. False with the reason; then the file is as it was.
bool replaceContent(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace platform
