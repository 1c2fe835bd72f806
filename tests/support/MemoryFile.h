// A file held in memory, for the engine's parts that read and write one open file: its bytes as
// written, and its bytes as the last sync left them, as a power cut would.
#pragma once

#include <memory>
#include <string>

#include "platform/Files.h"

// What a MemoryFile holds; shared, so that a test reads it after the file is gone.
struct MemoryBytes {
    std::string bytes;    // as written
    std::string durable;  // as of the last sync
};

class MemoryFile final : public platform::File {
public:
    explicit MemoryFile(std::string bytes = {}, std::string path = {});
    explicit MemoryFile(std::shared_ptr<MemoryBytes> contents, std::string path = {});

    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override;
    bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) override;
    std::optional<std::uint64_t> size() override;
    bool sync() override;
    bool close() override;
    std::string lastError() const override { return error_; }
    std::optional<std::string> openedPath() override;

    const std::shared_ptr<MemoryBytes>& contents() const { return contents_; }
    const std::string& bytes() const { return contents_->bytes; }

private:
    bool usable();

    std::shared_ptr<MemoryBytes> contents_;
    std::string path_;
    bool closed_ = false;
    std::string error_;
};
