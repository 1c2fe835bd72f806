// The rollback's writes, window by window as the recoding's: a window of a file is read once,
// every run of the journal that falls inside it is put in, and where it then differs from what
// the file held, it is written once. One window is held at a time, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/System.h"

class WindowPutBack {
public:
    // Runs of differing bytes closer than this are written as one: file systems give space a
    // block of 4 KiB or more at a time, so no block that holds none of the bytes put back is
    // written (a sparse file's holes stay holes, and a full disk takes the rollback).
    static constexpr std::size_t JOINED_GAP = 4096;

    explicit WindowPutBack(std::size_t windowBytes) : windowBytes_(windowBytes) {}

    // The run's bytes put at `position` of the file, which holds the whole run: written when the
    // window they fall in is left, or by flush(). A window taken for it is read from the run on
    // up to `reach` at most, where the runs to come in it end (the file's end or before): a
    // header put back after the windows reads its own bytes, not a window read already.
    bool put(platform::File& file, std::uint64_t reach, std::uint64_t position, const char* data, std::uint64_t length,
             std::string& reason);
    // The window held now written where it differs from the file, and let go.
    bool flush(std::string& reason);

private:
    bool load(platform::File& file, std::uint64_t reach, std::uint64_t position, std::string& reason);

    const std::size_t windowBytes_;
    platform::File* file_ = nullptr;  // none: no window held
    std::uint64_t start_ = 0;
    std::vector<char> read_;   // the window as the file holds it
    std::vector<char> bytes_;  // and as it is put back
};
