// The flushes that make a mass job durable, counted and made slow, run by hand:
//
//   flush_bench [FOLDER [COUNT]]
//   LD_PRELOAD=BUILD/bench/slow_flush.so flush_bench ...                          # counted
//   LD_PRELOAD=BUILD/bench/slow_flush.so QUORVEX_FLUSH_DELAY_MS=5 flush_bench ...  # 5 ms each
//
// (bench/slow_flush.sh runs both). Writes COUNT tables of 50 KB (default 200) in one folder under
// FOLDER (default: a new temporary folder), then prints, each the best of 3 rounds taking turns:
// the durable loop (each table read, written back and fdatasynced, one after the other) and a mass
// job recoding them, its direction turned every round; each with its ratio to the loop and, under
// the preload, its flushes (fsync and fdatasync) a table. Everything it writes is removed again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "BenchFiles.h"
#include "BenchTables.h"
#include "FlushCounts.h"
#include "MassJob.h"
#include "job/TablePool.h"
#include "recode/RecodeResult.h"

namespace {

using namespace bench;

constexpr int DEFAULT_COUNT = 200;
constexpr int ROUNDS = 3;

QuorvexFlushCounts countsNow(FlushCountsFunction counts)
{
    QuorvexFlushCounts now{};
    if (counts != nullptr)
        counts(&now);
    return now;
}

// The flushes of a piece of work, summed over its rounds.
struct Flushes {
    std::uint64_t fsyncs = 0;
    std::uint64_t fdatasyncs = 0;
    std::uint64_t others = 0;  // syncfs and sync_file_range
};

template <typename Work>
void countedInto(Flushes& flushes, FlushCountsFunction counts, Work work)
{
    const QuorvexFlushCounts before = countsNow(counts);
    work();
    const QuorvexFlushCounts after = countsNow(counts);
    flushes.fsyncs += after.fsyncs - before.fsyncs;
    flushes.fdatasyncs += after.fdatasyncs - before.fdatasyncs;
    flushes.others += after.syncfses - before.syncfses + after.syncFileRanges - before.syncFileRanges;
}

void printLine(const char* work, double time, double loop, const Flushes& flushes, int count, bool counted)
{
    std::printf("%-44s %.3f s  %5.2f x the loop", work, time, time / loop);
    if (counted) {
        const double runs = static_cast<double>(ROUNDS) * count;
        std::printf("  %.2f flushes a table (%.2f fsync, %.2f fdatasync)",
                    static_cast<double>(flushes.fsyncs + flushes.fdatasyncs) / runs,
                    static_cast<double>(flushes.fsyncs) / runs, static_cast<double>(flushes.fdatasyncs) / runs);
        if (flushes.others > 0)
            std::printf(", %.2f syncfs or sync_file_range", static_cast<double>(flushes.others) / runs);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const WorkFolder written = workFolder(argc, argv, "flush-bench");
    const std::string& folder = written.path;
    const int count = argc > 2 ? std::atoi(argv[2]) : DEFAULT_COUNT;
    if (count < 1) {
        std::fprintf(stderr, "COUNT must be a number of tables, 1 or more, not %s\n", argv[2]);
        return 2;
    }

    const FlushCountsFunction counts = flushCountsFunction();
    const std::string tree = folder + "/flush-tables";
    const std::vector<std::string> tables = writeSmallTables(tree, count, 1);
    std::printf("flushes: %d tables of 50 KB in %s/f0, best of %d rounds; ", count, tree.c_str(), ROUNDS);
    if (counts == nullptr)
        std::printf("the flush counts need the preload (LD_PRELOAD=.../bench/slow_flush.so)\n");
    else if (countsNow(counts).delayMs > 0)
        std::printf("each flush %d ms, one at a time\n", countsNow(counts).delayMs);
    else
        std::printf("flushes counted, not delayed\n");

    int result = Recoded;
    Flushes loopFlushes;
    Flushes jobFlushes;
    const std::vector<double> times =
        bestInTurns({
                        [&](int) { countedInto(loopFlushes, counts, [&] { readAndWriteBackEach(tables, true); }); },
                        // The tables are in CP866 at first: each round recodes them the other way.
                        [&](int round) {
                            countedInto(jobFlushes, counts, [&] {
                                const int r = massJob(tables, tree, round % 2 == 0);
                                if (r != Recoded)
                                    result = r;
                            });
                        },
                    },
                    ROUNDS);
    std::filesystem::remove_all(tree);

    printLine("durable loop (read, write back, fdatasync):", times[0], times[0], loopFlushes, count, counts != nullptr);
    const std::string job = "mass job (" + std::to_string(tablePoolSize(count)) + " at a time):";
    printLine(job.c_str(), times[1], times[0], jobFlushes, count, counts != nullptr);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (written.own)
        std::filesystem::remove(folder);
    if (result != Recoded) {
        std::printf("a recoding gave result %d, not Recoded (%d)\n", result, Recoded);
        return 1;
    }
    return 0;
}
