// What the benchmarks share: a failure that ends the run, the timing of their rounds, and the
// durable peers they are measured against.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

constexpr std::size_t BLOCK_BYTES = std::size_t{2} << 20;

[[noreturn]] inline void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

inline int openOrFail(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(path);
    return fd;
}

// Made durable (fdatasync) before it is closed, when asked.
inline void closeOrFail(int fd, bool durable, const std::string& path)
{
    if ((durable && ::fdatasync(fd) != 0) || ::close(fd) != 0)
        fail(path);
}

// The folder a benchmark writes in: the first argument, else a new temporary folder named after
// the benchmark, its own to remove when done.
struct WorkFolder {
    std::string path;
    bool own = false;
};

inline WorkFolder workFolder(int argc, char** argv, const std::string& bench)
{
    if (argc > 1)
        return {argv[1], false};
    std::string pattern = (std::filesystem::temp_directory_path() / (bench + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("temporary folder");
    return {pattern, true};
}

template <typename Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several rounds of each piece of work, the pieces taking turns in every round, so
// that a load that comes and goes weighs on them alike; each starts with earlier writes on the
// disk, so that no write-back competes with it.
inline std::vector<double> bestInTurns(const std::vector<std::function<void(int)>>& works, int rounds = 5)
{
    std::vector<double> fastest(works.size(), 0);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            ::sync();
            const double time = seconds([&] { works[i](round); });
            fastest[i] = round == 0 ? time : std::min(fastest[i], time);
        }
    }
    return fastest;
}

// The floor: every byte of the file read in large blocks and written back in place.
inline void readAndWriteBack(const std::string& path, bool durable)
{
    const int fd = openOrFail(path, O_RDWR);
    std::vector<char> block(BLOCK_BYTES);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), offset);
        if (n < 0)
            fail(path);
        if (n == 0)
            break;
        if (::pwrite(fd, block.data(), static_cast<std::size_t>(n), offset) != n)
            fail(path);
        offset += n;
    }
    closeOrFail(fd, durable, path);
}

// The floor of many small files: each read whole and written back, one after the other.
inline void readAndWriteBackEach(const std::vector<std::string>& paths, bool durable)
{
    std::vector<char> bytes;
    for (const std::string& path : paths) {
        const int fd = openOrFail(path, O_RDWR);
        bytes.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
        if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())
            || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            fail(path);
        closeOrFail(fd, durable, path);
    }
}

}  // namespace bench
