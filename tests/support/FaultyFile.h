// A file that fails on request: one call of a kind fails once, or from one call on the file
// stops working altogether, as when the program dies there. Files that share a plan count their
// calls together, so that "the 7th write" is the 7th of the whole recoding.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/Files.h"

enum class FileCall { Read, Write, Sync };

struct FaultPlan {
    FileCall call = FileCall::Write;
    int at = -1;                // the call (from 0) of that kind that fails; -1: none
    bool stop = false;          // from that call on every call of every kind fails
    std::size_t tornBytes = 0;  // a stopping write writes this many of its bytes first

    int reads = 0;  // counted so far
    int writes = 0;
    int syncs = 0;
    bool stopped = false;
    bool hit = false;  // the call planned was reached

    // Called before every read and write of a file, with the file (its own, not made faulty), and
    // before every call of the storage by name, with none: as another program that changes the
    // files while the recoding reads and writes them.
    std::function<void(platform::File* file)> beforeCall{};
};

class FaultyFile final : public platform::File {
public:
    FaultyFile(std::unique_ptr<platform::File> file, std::shared_ptr<FaultPlan> plan);

    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override;
    bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) override;
    std::optional<std::uint64_t> size() override;
    bool sync() override;
    // The file itself is closed all the same (its locks go, as at the end of a process).
    bool close() override;
    std::string lastError() const override;
    void startWriting(std::uint64_t offset, std::uint64_t length) override { file_->startWriting(offset, length); }
    std::optional<platform::FileIdentity> identity() override { return file_->identity(); }
    std::optional<std::string> openedPath() override { return file_->openedPath(); }

private:
    // Counts the call: true when it is to fail.
    bool fails(FileCall call);

    std::unique_ptr<platform::File> file_;
    std::shared_ptr<FaultPlan> plan_;
    bool failed_ = false;
};
