// A job's tables recoded several at a time, on a small pool of threads, and handed back one at a
// time in list order on the calling thread, as a job that recodes them one after the other gives
// them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "recode/RecodeContext.h"
#include "recode/RecodeOutcome.h"

// The most tables a job recodes at the same time, whatever the number of cores. A small table's
// recoding waits on the disk most of its time (its syncs, its journal's name made and removed),
// so more of them than cores are in hand
// (measured: 2,000 small tables, 8 at a time 1.0 s, 16 0.82 s, 32 0.55 s, 64 0.58 s).
constexpr unsigned TABLE_POOL_BOUND = 32;
constexpr unsigned TABLES_PER_CORE = 2;
// The records a table on the pool reads and writes at once, at most: the job's memory stays
// within the bound's number of windows, whatever its tables.
constexpr std::size_t TABLE_POOL_WINDOW_BYTES = std::size_t{512} << 10;

// The most tables of one folder recoded together, under one journal made durable once for them
// all (class TableGroup in recode/QuorvexSub.cpp): each further table adds little more than its own sync.
constexpr int TABLE_GROUP_BOUND = 16;

// The context of a job's table: on the pool, it shows no progress and reads at most
// TABLE_POOL_WINDOW_BYTES at once.
RecodeContext tableContext(const RecodeContext& job, bool onPool);

// The threads a job of `count` tables recodes them on: two for each core, up to the bound; 1
// (the calling thread alone) for one table.
unsigned tablePoolSize(int count);

// What the pool runs, tables numbered from 0. Every function but `recode` is called on the
// calling thread alone; `recode` on a pool thread, or on the calling thread with one thread.
struct TableRun {
    int count = 0;
    unsigned threads = 1;
    std::function<std::string(int)> unitOf;  // two tables of one unit never run at once
    std::function<RecodeOutcome(int, bool onPool)> recode;
    // When given: tables of one folder (their units' up to the last '/') that stand next to each
    // other in the list, up to TABLE_GROUP_BOUND of them, are recoded together on the pool, by
    // recodeGroup(first, count), their outcomes in list order.
    std::function<std::vector<RecodeOutcome>(int first, int count)> recodeGroup;
    std::function<void(int)> waitedFor;  // the table whose outcome comes next, once each
    // Its outcome, in list order: false to start no table after those in hand.
    std::function<bool(int, const RecodeOutcome&)> handOver;
    std::function<bool()> stopRequested;  // polled while an outcome is waited for
};

// Runs the tables, the first alone on the calling thread, then up to `threads` at a time on the
// pool (with more than one); returns how many were recoded and handed over: all, or those begun
// before a stop (every table begun is finished and handed over, none is begun after).
int runTables(const TableRun& run);

// A run over the listed tables, each recoded in the direction with the context: `mass`, a mass
// job's (on the pool, in groups of one folder); else one after the other on the calling thread.
// What becomes of their outcomes (waitedFor, handOver, stopRequested) is the caller's.
TableRun listedTablesRun(const std::vector<std::string>& listed, bool dosToWindows, const RecodeContext& context,
                         bool mass);
