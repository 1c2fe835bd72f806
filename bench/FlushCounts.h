// The counts of the slow-flush preload (slow_flush_preload.cpp): the flushes of the whole process
// since it started, read by a benchmark through quorvex_flush_counts, which only the preload
// defines.
#pragma once

#include <cstdint>
#include <dlfcn.h>

extern "C" {
struct QuorvexFlushCounts {
    std::uint64_t fsyncs;
    std::uint64_t fdatasyncs;
    std::uint64_t syncfses;
    std::uint64_t syncFileRanges;  // counted, never delayed: they only start the writing
    int delayMs;                   // each flush's wait (QUORVEX_FLUSH_DELAY_MS), 0 for none
};
void quorvex_flush_counts(QuorvexFlushCounts* counts);
}

namespace bench {

using FlushCountsFunction = void (*)(QuorvexFlushCounts*);

// The preload's function, or null when the program runs without it.
inline FlushCountsFunction flushCountsFunction()
{
    return reinterpret_cast<FlushCountsFunction>(::dlsym(RTLD_DEFAULT, "quorvex_flush_counts"));
}

}  // namespace bench
