// Preloaded into a benchmark (LD_PRELOAD=.../slow_flush.so): counts the process's fsync,
// fdatasync, syncfs and sync_file_range calls; with QUORVEX_FLUSH_DELAY_MS set, each flush (all
// but sync_file_range) first waits that many milliseconds, one flush at a time however many
// threads ask, as on a single slow disk.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "FlushCounts.h"

namespace {

std::atomic<std::uint64_t> fsyncs{0};
std::atomic<std::uint64_t> fdatasyncs{0};
std::atomic<std::uint64_t> syncfses{0};
std::atomic<std::uint64_t> syncFileRanges{0};
std::mutex disk;  // held by the flush under way

int delayMs()
{
    static const int ms = [] {
        const char* text = std::getenv("QUORVEX_FLUSH_DELAY_MS");
        return text == nullptr ? 0 : std::max(0, std::atoi(text));
    }();
    return ms;
}

template <typename Function>
Function real(const char* name)
{
    const auto function = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
    if (function == nullptr)
        std::abort();
    return function;
}

// The real flush, after the wait, the disk held over both (one mutex for every flush function).
template <typename Flush>
int slowly(Flush flush)
{
    const int ms = delayMs();
    if (ms == 0)
        return flush();
    const std::lock_guard<std::mutex> lock(disk);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return flush();
}

}  // namespace

extern "C" {

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    fsyncs.fetch_add(1, std::memory_order_relaxed);
    return slowly([&] { return next(fd); });
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    fdatasyncs.fetch_add(1, std::memory_order_relaxed);
    return slowly([&] { return next(fd); });
}

int syncfs(int fd) noexcept
{
    static const auto next = real<int (*)(int)>("syncfs");
    syncfses.fetch_add(1, std::memory_order_relaxed);
    return slowly([&] { return next(fd); });
}

int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags)
{
    static const auto next = real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    syncFileRanges.fetch_add(1, std::memory_order_relaxed);
    return next(fd, offset, bytes, flags);
}

void quorvex_flush_counts(QuorvexFlushCounts* counts)
{
    counts->fsyncs = fsyncs.load();
    counts->fdatasyncs = fdatasyncs.load();
    counts->syncfses = syncfses.load();
    counts->syncFileRanges = syncFileRanges.load();
    counts->delayMs = delayMs();
}
}
