/*
 * Puts pieces of bytes into a file through one window held in memory. put() loads a window where a
 * piece falls outside the present one, flushing that first, and flush() writes back the stretches
 * that differ from what was read, short gaps between them included. The last window reaches the
 * file only through a flush() by the caller after the last put().
 */
#include "recode/WindowPutBack.h"

#include <algorithm>
#include <cstring>

#include "text/ByteRuns.h"

bool WindowPutBack::put(platform::File& file, std::uint64_t reach, std::uint64_t position, const char* data,
                        std::uint64_t length, std::string& reason)
{
    while (length != 0) {
        if (file_ != &file || position < start_ || position - start_ >= bytes_.size()) {
            if (!flush(reason) || !load(file, reach, position, reason))
                return false;
        }
        const auto at = static_cast<std::size_t>(position - start_);
        // A piece of 500 bytes at 900, in a window of 1000 from 0, puts in 100 here; the other 400
        // go into a window loaded at 1000.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes_.size() - at));
        std::memcpy(bytes_.data() + at, data, piece);
        position += piece;
        data += piece;
        length -= piece;
    }
    return true;
}

// The window from `position` on, up to `reach`.
bool WindowPutBack::load(platform::File& file, std::uint64_t reach, std::uint64_t position, std::string& reason)
{
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(windowBytes_, reach - position));
    read_.resize(length);
    const std::optional<std::size_t> got = file.readAt(position, read_.data(), length);
    if (!got || *got != length) {
        reason = got ? "файл стал короче во время отката" : file.lastError();
        return false;
    }
    bytes_ = read_;
    file_ = &file;
    start_ = position;
    return true;
}

bool WindowPutBack::flush(std::string& reason)
{
    if (file_ == nullptr)
        return true;
    platform::File& file = *file_;
    // Let go before writing, so that after a failure the next flush() does not try this window
    // again.
    file_ = nullptr;
    bool written = true;
    std::size_t begin = 0;
    std::size_t end = 0;
    const auto write = [&] {
        written = written && (end == 0 || file.writeAt(start_ + begin, bytes_.data() + begin, end - begin));
    };
    byteruns::forEachDifferingRun(read_.data(), bytes_.data(), bytes_.size(), [&](std::size_t from, std::size_t to) {
        if (end != 0 && from - end < JOINED_GAP) {
            end = to;
            return;
        }
        write();
        begin = from;
        end = to;
    });
    write();
    if (!written)
        reason = file.lastError();
    return written;
}
