/*
 * Puts new content in place by writing a hidden file in the target's folder, syncing it and
 * renaming it over the target. Text output runs through create(), writeLine() and close();
 * Replacement splits the same work into prepare() and put(), which replaceContent() calls in turn.
 * In both classes a non-empty temporary_ means there is still a new file to remove, so a
 * successful rename must clear it. The search for stale files relies on the exact name shape that
 * newNameBeside() builds, so the two must change together.
 */
#include "platform/ReplacingTextFile.h"

#include <cstdio>
#include <random>

#include "platform/SystemReasons.h"

namespace platform {
namespace {

// Lines are gathered and written in blocks of about this size.
constexpr std::size_t BLOCK = 64 * 1024;
// New names tried before giving up, should each be taken already.
constexpr int NAME_ATTEMPTS = 16;
// The reasons given when something other than a regular file holds the name.
constexpr const char* A_LINK = "на этом месте символьная ссылка";
constexpr const char* A_FOLDER = "на этом месте папка";
constexpr const char* NOT_A_FILE = "на этом месте не обычный файл, а канал, устройство или сокет";

class ReplacingTextFile final : public TextFileOutput {
public:
    ~ReplacingTextFile() override { discard(); }

    bool create(const std::string& path) override
    {
        // Drops what an earlier create() left unfinished. discard() keeps the error state, so that
        // is reset separately here.
        discard();
        error_.clear();
        failed_ = false;
        target_ = path;
        // Renaming over a symlink would replace the link and not the file it leads to, so links
        // are refused; a missing name or a regular file goes on.
        switch (nameType(path)) {
        case NameType::Link:
            return fail(A_LINK);
        case NameType::Folder:
            return fail(A_FOLDER);
        case NameType::Other:
            return fail(NOT_A_FILE);
        default:
            break;
        }
        // Must come before createBeside(): the new file's own name fits the stale pattern and
        // would be removed too.
        removeStaleBeside(path);
        OpenedFile opened = createBeside(path, temporary_);
        if (!opened.file)
            return fail(opened.reason);
        file_ = std::move(opened.file);
        return true;
    }

    bool writeLine(std::string_view line) override
    {
        if (!file_ || failed_)
            return fail(std::string(wordsOf(Cause::NotOpen)));
        buffer_.append(line).append("\r\n");
        // A line is never split between blocks: 65,530 bytes gathered plus a line of 10 bytes and
        // its ending make 65,542, written in one call.
        return buffer_.size() < BLOCK || writeBuffer();
    }

    bool close() override
    {
        if (!file_)
            return fail(std::string(wordsOf(Cause::NotOpen)));
        // The order matters: the rest of the buffer is written, then synced, then closed, and the
        // first failure stops the chain. Renaming before the sync could leave the name on
        // incomplete content after a power cut.
        const bool complete = !failed_ && writeBuffer() && (file_->sync() || fail(file_->lastError()))
                              && (file_->close() || fail(file_->lastError()));
        std::string reason;
        if (!complete || !replaceFile(temporary_, target_, reason)) {
            // Empty when the failure came before the rename; error_ then holds the reason already.
            if (!reason.empty())
                fail(reason);
            discard();
            return false;
        }
        file_.reset();
        temporary_.clear();
        // The log is whole and in place; a folder that cannot be synced only leaves the new name
        // less sure to survive a power cut.
        syncFolder(folderOf(target_));
        return true;
    }

    std::string lastError() const override { return error_; }

private:
    bool writeBuffer()
    {
        // An empty buffer counts as success, so a log without lines still becomes an empty file.
        // On a failure the buffer and the offset stay unchanged.
        if (!buffer_.empty() && !file_->writeAt(written_, buffer_.data(), buffer_.size()))
            return fail(file_->lastError());
        written_ += buffer_.size();
        buffer_.clear();
        return true;
    }

    // Keeps the reason of the first failure: what fails after it does not hide it.
    bool fail(const std::string& reason)
    {
        failed_ = true;
        if (error_.empty())
            error_ = reason;
        return false;
    }

    // Closes and removes an unfinished new file.
    void discard()
    {
        // error_ and failed_ are left alone, so lastError() still explains a failed close() after
        // the cleanup.
        file_.reset();
        if (!temporary_.empty()) {
            std::string ignored;
            removeFile(temporary_, ignored);
        }
        temporary_.clear();
        buffer_.clear();
        written_ = 0;
    }

    std::string target_;
    std::string temporary_;
    std::unique_ptr<File> file_;
    std::string buffer_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
    std::string error_;
};

// For "/data/log.txt" this gives, say, "/data/.log.txt.new-0012ab3f". The zero padding keeps the
// digits at eight, the number removeStale() counts back from the end.
std::string newNameBeside(const std::string& path)
{
    static std::mt19937 random{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    return folderOf(path) + "." + nameOf(path) + ".new-" + suffix;
}

}  // namespace

OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly)
{
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        name = newNameBeside(path);
        OpenedFile opened = createNew(name, ownerOnly);
        // Only a taken name is worth another try; any other failure is returned at once with its
        // own reason.
        if (opened.status != OpenStatus::Exists)
            return opened;
    }
    // The last name tried belongs to an existing file. Left in place, it would make the caller's
    // cleanup remove that file.
    name.clear();
    OpenedFile taken;
    taken.status = OpenStatus::Exists;
    taken.reason = wordsOf(Cause::NameTaken);
    return taken;
}

namespace {

// Removes the regular files of the folder whose names are ".", a name that `named` takes, ".new-"
// and eight hex digits.
template <typename Named>
void removeStale(const std::string& folder, Named named)
{
    constexpr std::string_view NEW = ".new-";
    constexpr std::size_t DIGITS = 8;
    // A folder that cannot be listed counts as empty, and nothing is removed.
    const std::optional<std::vector<std::string>> names = namesIn(folder);
    for (const std::string& name : names.value_or(std::vector<std::string>())) {
        // At least 15 characters are needed, which leaves one or more for the target's name and
        // keeps the subtractions below from wrapping.
        if (name.size() <= 1 + NEW.size() + DIGITS || name[0] != '.')
            continue;
        const std::size_t digitsAt = name.size() - DIGITS;
        // For ".a.new-0012ab3f" the digits start at 7, ".new-" is compared at 2, and `named` gets
        // the one character "a".
        if (name.compare(digitsAt - NEW.size(), NEW.size(), NEW) != 0
            || name.find_first_not_of("0123456789abcdef", digitsAt) != std::string::npos
            || !named(std::string_view(name).substr(1, digitsAt - NEW.size() - 1)))
            continue;
        // The type is looked up without following a symlink, so links and folders that fit the
        // pattern stay.
        if (nameType(folder + name) == NameType::RegularFile) {
            std::string ignored;
            removeFile(folder + name, ignored);
        }
    }
}

}  // namespace

void removeStaleBeside(const std::string& path)
{
    const std::string name = nameOf(path);
    removeStale(folderOf(path), [&](std::string_view stale) { return stale == name; });
}

void removeStaleIn(const std::string& folder, const std::string& suffix)
{
    // Something must stand before the suffix: for ".dbf", "a.dbf" is taken and ".dbf" alone is
    // not.
    removeStale(folder,
                [&](std::string_view stale) { return stale.size() > suffix.size() && stale.ends_with(suffix); });
}

Replacement::~Replacement()
{
    // After a successful put() the temporary name is empty and nothing is removed; after a failed
    // prepare() or put() the new file goes here.
    file_.reset();
    if (!temporary_.empty()) {
        std::string ignored;
        removeFile(temporary_, ignored);
    }
}

// Call it once per object: a second call would overwrite temporary_ and leave the first new file
// behind.
bool Replacement::prepare(const std::string& path, std::string_view bytes, std::string& reason)
{
    target_ = path;
    OpenedFile created = createBeside(path, temporary_);
    if (!created.file) {
        reason = created.reason;
        return false;
    }
    file_ = std::move(created.file);
    if (!file_->writeAt(0, bytes.data(), bytes.size()) || !file_->sync()) {
        reason = file_->lastError();
        return false;
    }
    return true;
}

// Needs a successful prepare(), since file_ is used without a check. When the rename fails,
// temporary_ stays set for the destructor.
bool Replacement::put(std::string& reason)
{
    // Written whole and durable already: a failing close loses nothing.
    file_->close();
    if (!replaceFile(temporary_, target_, reason))
        return false;
    temporary_.clear();
    return true;
}

bool replaceContent(const std::string& path, std::string_view bytes, std::string& reason)
{
    Replacement replacement;
    if (!replacement.prepare(path, bytes, reason) || !replacement.put(reason))
        return false;
    // The result is ignored because the new content is already in place under the name.
    syncFolder(folderOf(path));
    return true;
}

TextFileOutput& replacingTextFiles()
{
    // One object serves the whole process, so one text file is written at a time; its destructor
    // at exit discards a file that was never closed.
    static ReplacingTextFile files;
    return files;
}

}  // namespace platform
