#include "job/TablePool.h"

#include "recode/QuorvexSub.h"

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

// A span of tables next to each other in the list, recoded by one thread.
struct Span {
    int first = 0;
    int count = 1;
};

// The tables queued for the threads and their outcomes, under one lock.
struct Pool {
    std::mutex guard;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<Span> queue;
    std::map<int, RecodeOutcome> outcomes;
    bool closing = false;
};

void serve(Pool& pool, const TableRun& run)
{
    while (true) {
        Span span;
        {
            std::unique_lock<std::mutex> lock(pool.guard);
            pool.queued.wait(lock, [&] { return pool.closing || !pool.queue.empty(); });
            if (pool.queue.empty())
                return;
            span = pool.queue.front();
            pool.queue.pop_front();
        }
        std::vector<RecodeOutcome> outcomes;
        if (span.count == 1)
            outcomes.push_back(run.recode(span.first, true));
        else
            outcomes = run.recodeGroup(span.first, span.count);
        {
            const std::lock_guard<std::mutex> lock(pool.guard);
            for (int i = 0; i < span.count; ++i)
                pool.outcomes.emplace(span.first + i, std::move(outcomes[static_cast<std::size_t>(i)]));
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

TableRun listedTablesRun(const std::vector<std::string>& listed, bool dosToWindows, const RecodeContext& context,
                         bool mass)
{
    TableRun run;
    run.count = static_cast<int>(listed.size());
    run.threads = mass ? tablePoolSize(run.count) : 1;
    run.unitOf = [&listed](int table) { return tableUnitOf(listed[static_cast<std::size_t>(table)]); };
    run.recode = [&listed, dosToWindows, context](int table, bool onPool) {
        return recodeTable(listed[static_cast<std::size_t>(table)], dosToWindows, tableContext(context, onPool));
    };
    if (mass) {
        run.recodeGroup = [&listed, dosToWindows, context](int first, int count) {
            const auto begin = listed.begin() + first;
            return recodeTables(std::vector<std::string>(begin, begin + count), dosToWindows,
                                tableContext(context, true));
        };
    }
    return run;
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
    std::map<int, std::string> units;  // of the tables queued and not handed over, and the next
    const auto unitOf = [&](int table) -> const std::string& {
        auto found = units.find(table);
        if (found == units.end())
            found = units.emplace(table, run.unitOf(table)).first;
        return found->second;
    };
    const auto folderOf = [](const std::string& unit) { return unit.substr(0, unit.rfind('/') + 1); };
    int queued = 1;  // tables 1 to queued - 1 went to the pool
    int handed = 1;
    int waitedFor = -1;
    bool stopping = false;
    while (handed < queued || (!stopping && queued < run.count)) {
        while (!stopping && queued < run.count && queued - handed < ahead) {
            // The next span: one table, or with groups as many of one folder as may go together.
            // A span is begun only with room for a whole one: freed a table at a time, the room
            // would be taken by spans of one.
            const int bound = run.recodeGroup ? std::min(TABLE_GROUP_BOUND, ahead) : 1;
            if (ahead - (queued - handed) < std::min(bound, run.count - queued))
                break;
            int count = 0;
            while (count < bound && queued + count < run.count && queued + count - handed < ahead) {
                const int next = queued + count;
                const std::string& unit = unitOf(next);
                const bool sameUnitInHand = std::any_of(units.begin(), units.end(), [&](const auto& table) {
                    return table.first != next && table.first < queued + count && table.second == unit;
                });
                if (sameUnitInHand || (count > 0 && folderOf(unit) != folderOf(unitOf(queued))))
                    break;  // until the other is handed over, or for a span of its own
                ++count;
            }
            if (count == 0)
                break;
            {
                const std::lock_guard<std::mutex> lock(pool.guard);
                pool.queue.push_back(Span{queued, count});
            }
            pool.queued.notify_one();
            queued += count;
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
            units.erase(handed);
            ++handed;
            stopping = !run.handOver(handed - 1, outcome) || stopping;
        }
        if (stopping) {
            // The queued tables no thread has begun are left: they are the last queued.
            const std::lock_guard<std::mutex> relock(pool.guard);
            for (const Span& span : pool.queue)
                queued -= span.count;
            pool.queue.clear();
        }
    }
    return handed;
}
