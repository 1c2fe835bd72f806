/*
 * Replaces a file by writing a synced temporary beside it and renaming that over the target.
 * prepare must succeed before put, and a non-empty temporary_ marks a file the destructor still
 * has to remove.
 */
#include "recode/FileReplacement.h"

namespace recode {

FileReplacement::~FileReplacement()
{
    // Closed before removal, since an open file may refuse deletion.
    file_.reset();
    if (!temporary_.empty()) {
        std::string ignored;
        storage_.removeFile(temporary_, ignored);
    }
}

bool FileReplacement::prepare(const std::string& path, std::string_view bytes, std::string& reason)
{
    target_ = path;
    platform::OpenedFile created = storage_.createBeside(path, temporary_, false);
    if (!created.file) {
        reason = created.reason;
        return false;
    }
    file_ = std::move(created.file);
    const bool durable = file_->writeAt(0, bytes.data(), bytes.size()) && file_->sync();
    if (!durable)
        reason = file_->lastError();
    return durable;
}

bool FileReplacement::put(std::string& reason)
{
    // Written whole and durable already: a failing close loses nothing.
    file_->close();
    if (!storage_.replaceFile(temporary_, target_, reason))
        return false;
    // The temporary name is gone after the rename, so the destructor must not remove it.
    temporary_.clear();
    return true;
}

}  // namespace recode
