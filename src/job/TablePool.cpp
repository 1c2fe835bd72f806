#include "job/TablePool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// How long the calling thread waits for an outcome before it asks again whether to stop.
constexpr std::chrono::milliseconds STOP_POLL{20};
// Tables begun or queued ahead of the one handed over next, for each thread.
constexpr int AHEAD_PER_THREAD = 4;

// The tables queued for the threads and their outcomes, under one lock.
struct Pool {
    std::mutex guard;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<int> queue;
    std::map<int, RecodeOutcome> outcomes;
    bool closing = false;
};

void serve(Pool& pool, const TableRun& run)
{
    while (true) {
        int table = 0;
        {
            std::unique_lock<std::mutex> lock(pool.guard);
            pool.queued.wait(lock, [&] { return pool.closing || !pool.queue.empty(); });
            if (pool.queue.empty())
                return;
            table = pool.queue.front();
            pool.queue.pop_front();
        }
        RecodeOutcome outcome = run.recode(table, true);
        {
            const std::lock_guard<std::mutex> lock(pool.guard);
            pool.outcomes.emplace(table, std::move(outcome));
        }
        pool.finished.notify_all();
    }
}

// The pool's threads, closed and joined however the run ends.
class Threads {
public:
    Threads(Pool& pool, const TableRun& run) : pool_(pool)
    {
        for (unsigned i = 0; i < run.threads; ++i)
            threads_.emplace_back([&pool, &run] { serve(pool, run); });
    }
    ~Threads()
    {
        {
            const std::lock_guard<std::mutex> lock(pool_.guard);
            pool_.closing = true;
        }
        pool_.queued.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

private:
    Pool& pool_;
    std::vector<std::thread> threads_;
};

// The table on the calling thread: false when no table is to be begun after it.
bool runHere(const TableRun& run, int table)
{
    run.waitedFor(table);
    return run.handOver(table, run.recode(table, false));
}

}  // namespace

RecodeContext tableContext(const RecodeContext& job, bool onPool)
{
    RecodeContext own = job;
    if (onPool) {
        own.showsProgress = false;
        own.options.windowBytes = std::min(own.options.windowBytes, TABLE_POOL_WINDOW_BYTES);
    }
    return own;
}

unsigned tablePoolSize(int count)
{
    if (count <= 1)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores * TABLES_PER_CORE, TABLE_POOL_BOUND, static_cast<unsigned>(count)});
}

int runTables(const TableRun& run)
{
    if (run.count <= 0)
        return 0;
    // The first table runs alone, on the calling thread, its progress shown: a stop asked for as
    // the job shows it touches that one only.
    if (!runHere(run, 0))
        return 1;
    if (run.threads <= 1) {
        int done = 1;
        while (done < run.count) {
            const bool goOn = runHere(run, done);
            ++done;
            if (!goOn)
                break;
        }
        return done;
    }
    Pool pool;
    const Threads threads(pool, run);
    const int ahead = static_cast<int>(run.threads) * AHEAD_PER_THREAD;
    std::map<int, std::string> unitsInHand;  // of the tables queued and not handed over
    std::optional<std::string> nextUnit;
    int queued = 1;  // tables 1 to queued - 1 went to the pool
    int handed = 1;
    int waitedFor = -1;
    bool stopping = false;
    while (handed < queued || (!stopping && queued < run.count)) {
        while (!stopping && queued < run.count && queued - handed < ahead) {
            if (!nextUnit)
                nextUnit = run.unitOf(queued);
            const bool sameUnitInHand = std::any_of(unitsInHand.begin(), unitsInHand.end(),
                                                    [&](const auto& table) { return table.second == *nextUnit; });
            if (sameUnitInHand)
                break;  // until the other is handed over
            unitsInHand.emplace(queued, std::move(*nextUnit));
            nextUnit.reset();
            {
                const std::lock_guard<std::mutex> lock(pool.guard);
                pool.queue.push_back(queued);
            }
            pool.queued.notify_one();
            ++queued;
        }
        if (waitedFor != handed) {
            waitedFor = handed;
            run.waitedFor(handed);
        }
        std::unique_lock<std::mutex> lock(pool.guard);
        if (!pool.finished.wait_for(lock, STOP_POLL, [&] { return pool.outcomes.contains(handed); })) {
            lock.unlock();
            stopping = stopping || run.stopRequested();
        } else {
            const RecodeOutcome outcome = std::move(pool.outcomes.at(handed));
            pool.outcomes.erase(handed);
            lock.unlock();
            unitsInHand.erase(handed);
            ++handed;
            stopping = !run.handOver(handed - 1, outcome) || stopping;
        }
        if (stopping) {
            // The queued tables no thread has begun are left: they are the last queued.
            const std::lock_guard<std::mutex> relock(pool.guard);
            queued -= static_cast<int>(pool.queue.size());
            pool.queue.clear();
        }
    }
    return handed;
}
