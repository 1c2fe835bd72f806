#include "platform/ReplacingTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace platform {
namespace {

// Lines are gathered and written in blocks of about this size.
constexpr std::size_t BLOCK = 64 * 1024;
// New names tried before giving up, should each be taken already.
constexpr int NAME_ATTEMPTS = 16;
// The reason given when a FIFO, device or socket holds the name.
constexpr const char* NOT_A_FILE = "на этом месте не обычный файл, а канал, устройство или сокет";

class ReplacingTextFile final : public TextFileOutput {
public:
    ~ReplacingTextFile() override { discard(); }

    bool create(const std::string& path) override
    {
        discard();
        error_.clear();
        failed_ = false;
        target_ = path;
        switch (nameType(path)) {
        case NameType::Link:
            return fail(std::strerror(ELOOP));
        case NameType::Folder:
            return fail(std::strerror(EISDIR));
        case NameType::Other:
            return fail(NOT_A_FILE);
        default:
            break;
        }
        for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
            const std::string name = newNameBeside(path);
            OpenedFile opened = createNew(name);
            if (opened.status == OpenStatus::Opened) {
                file_ = std::move(opened.file);
                temporary_ = name;
                return true;
            }
            if (opened.status != OpenStatus::Exists)
                return fail(opened.reason);
        }
        return fail(std::strerror(EEXIST));
    }

    bool writeLine(std::string_view line) override
    {
        if (!file_ || failed_)
            return fail(std::strerror(EBADF));
        buffer_.append(line).append("\r\n");
        return buffer_.size() < BLOCK || writeBuffer();
    }

    bool close() override
    {
        if (!file_)
            return fail(std::strerror(EBADF));
        const bool complete = !failed_ && writeBuffer() && (file_->sync() || fail(file_->lastError()))
                              && (file_->close() || fail(file_->lastError()));
        std::string reason;
        if (!complete || !replaceFile(temporary_, target_, reason)) {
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
    // A hidden name in the same folder, unlikely to be taken: ".NAME.new-" and eight hex digits.
    static std::string newNameBeside(const std::string& path)
    {
        static std::mt19937 random{std::random_device{}()};
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        return folderOf(path) + "." + nameOf(path) + ".new-" + suffix;
    }

    bool writeBuffer()
    {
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

}  // namespace

TextFileOutput& replacingTextFiles()
{
    static ReplacingTextFile files;
    return files;
}

}  // namespace platform
