// A small file's new content made ready and durable beside it, through the recoding's storage,
// to be renamed over it in one step; until then, and when it is dropped unused, the file is as
// it was.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "recode/Storage.h"

namespace recode {

class FileReplacement {
public:
    explicit FileReplacement(Storage& storage) : storage_(storage) {}
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False with the reason. `file()` is the new file, open, for a look at where it lies.
    bool prepare(const std::string& path, std::string_view bytes, std::string& reason);
    platform::File& file() { return *file_; }
    // Renames the new file over the name; its folder is left to be synced by the caller.
    bool put(std::string& reason);

private:
    Storage& storage_;
    std::string target_;
    std::string temporary_;
    std::unique_ptr<platform::File> file_;
};

}  // namespace recode
