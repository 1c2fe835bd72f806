/*
 * Acts as an open file over a byte buffer that other MemoryFile objects may share. Reads, writes
 * and size use the current bytes, while sync copies them all to the durable ones. These calls and
 * close pass usable() first, so after closing each of them fails, a second close too.
 */
#include "MemoryFile.h"

#include <algorithm>
#include <cstring>

// Both copies start out equal: the bytes given count as already synced.
MemoryFile::MemoryFile(std::string bytes, std::string path)
    : MemoryFile(std::make_shared<MemoryBytes>(MemoryBytes{bytes, bytes}), std::move(path))
{
}

MemoryFile::MemoryFile(std::shared_ptr<MemoryBytes> contents, std::string path)
    : contents_(std::move(contents)), path_(std::move(path))
{
}

bool MemoryFile::usable()
{
    if (closed_)
        error_ = "закрыт";
    return !closed_;
}

std::optional<std::size_t> MemoryFile::readAt(std::uint64_t offset, char* data, std::size_t bytes)
{
    if (!usable())
        return std::nullopt;
    const std::string& held = contents_->bytes;
    if (offset >= held.size())
        return 0;
    // A read across the end is shortened: 10 bytes asked for at offset 6 of 8 give 2. The test
    // above keeps the subtraction from wrapping.
    const std::size_t count = std::min<std::uint64_t>(bytes, held.size() - offset);
    std::memcpy(data, held.data() + offset, count);
    return count;
}

bool MemoryFile::writeAt(std::uint64_t offset, const char* data, std::size_t bytes)
{
    if (!usable())
        return false;
    std::string& held = contents_->bytes;
    // A write past the end fills the gap with zeros: 4 bytes at offset 10 of a 3-byte file make it
    // 14 long, with zeros at 3 to 9.
    if (held.size() < offset + bytes)
        held.resize(offset + bytes, '\0');
    std::memcpy(held.data() + offset, data, bytes);
    return true;
}

std::optional<std::uint64_t> MemoryFile::size()
{
    if (!usable())
        return std::nullopt;
    return contents_->bytes.size();
}

bool MemoryFile::sync()
{
    if (!usable())
        return false;
    contents_->durable = contents_->bytes;
    return true;
}

bool MemoryFile::close()
{
    if (!usable())
        return false;
    closed_ = true;
    return true;
}

std::optional<std::string> MemoryFile::openedPath()
{
    if (path_.empty())
        return std::nullopt;
    return path_;
}
