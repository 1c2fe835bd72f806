// Job progress of the batch front end: "k/N path" on a terminal, rewritten in place; nothing at
// all when the output is not a terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/UserInterface.h"

class TerminalProgress final : public platform::JobProgress {
public:
    // Writes to the file descriptor when it is a terminal, once a job has run for `showAfter`,
    // at most ten times a second.
    explicit TerminalProgress(int descriptor, std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void tableStarted(int number, int count, const std::string& path) override;
    void tableAdvanced(std::uint64_t done, std::uint64_t total) override;
    // Once the flag is set (by an interrupt), the job stops after its current table.
    void stopWhen(const std::atomic<bool>& flag) { stop_ = &flag; }
    bool stopRequested() override { return stop_ != nullptr && *stop_; }
    // Clears the line, so that the report starts on a clean one.
    void jobEnded() override;

private:
    void tick(std::stop_token stop);
    void draw();

    const int descriptor_;
    const bool terminal_;
    const std::chrono::milliseconds showAfter_;
    const std::atomic<bool>* stop_ = nullptr;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<std::uint64_t> total_ = 0;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    int number_ = 0;
    int count_ = 0;
    std::string path_;
    bool drawn_ = false;
    std::jthread ticker_;
};
