// Speed of the checksum that the recoding keeps of the bytes its reading judged, run by hand:
//
//   checksum_bench
//
// Sums 2 MiB (the recoding's window) of random bytes, whole and in windows of 700 bytes (a small
// table's window), and prints the throughput in GB/s, the best of 25 runs, cold from memory
// (16 windows in turn, 32 MiB) and warm in the cache (one window summed again and again).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "BenchFiles.h"
#include "recode/JournalFormat.h"

namespace {

constexpr std::size_t WINDOW = std::size_t{2} << 20;
constexpr std::size_t WINDOWS = 16;
constexpr int RUNS = 25;

// The best of RUNS: GB/s of summing `windows` windows of `bytes`, in pieces of `piece` bytes.
double throughput(const std::string& bytes, std::size_t windows, std::size_t piece)
{
    double best = 0;
    std::uint64_t kept = 0;
    for (int run = 0; run < RUNS; ++run) {
        const double time = bench::seconds([&] {
            for (std::size_t w = 0; w < windows; ++w) {
                const char* window = bytes.data() + (w % (bytes.size() / WINDOW)) * WINDOW;
                for (std::size_t at = 0; at < WINDOW; at += piece)
                    kept ^= journal_format::checksum(window + at, std::min(piece, WINDOW - at));
            }
        });
        best = std::max(best, static_cast<double>(windows * WINDOW) / time / 1e9);
    }
    if (kept == 42)
        std::printf("(the sums said 42)\n");
    return best;
}

}  // namespace

int main()
{
    std::mt19937_64 random(27);
    std::string bytes(WINDOW * WINDOWS, '\0');
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + at, &word, 8);
    }
    const std::string one = bytes.substr(0, WINDOW);
    std::printf("checksum, whole 2 MiB windows, from memory: %.2f GB/s\n", throughput(bytes, WINDOWS, WINDOW));
    std::printf("checksum, whole 2 MiB windows, warm:        %.2f GB/s\n", throughput(one, WINDOWS, WINDOW));
    std::printf("checksum, 700-byte windows, warm:           %.2f GB/s\n", throughput(one, WINDOWS, 700));
    return 0;
}
