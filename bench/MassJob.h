// A mass job's recoding of listed tables, as the job runs it: several at a time on its pool of
// threads, tables of one folder together, their outcomes handed back in list order.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "job/TablePool.h"
#include "recode/RecodeContext.h"
#include "recode/RecodeResult.h"

namespace bench {

// The tables recoded by a job of the folder they lie under; Recoded, or the last other result
// (the first table that gave another is named on stderr).
inline int massJob(const std::vector<std::string>& tables, const std::string& folder, bool dosToWindows)
{
    RecodeJob job;
    job.folder = std::filesystem::canonical(folder).string();
    RecodeContext context;
    context.job = &job;
    TableRun run = listedTablesRun(tables, dosToWindows, context, true);
    int result = Recoded;
    run.waitedFor = [](int) {};
    run.handOver = [&](int table, const RecodeOutcome& outcome) {
        if (outcome.result != Recoded && result == Recoded)
            std::fprintf(stderr, "%s: result %d\n", tables[static_cast<std::size_t>(table)].c_str(), outcome.result);
        if (outcome.result != Recoded)
            result = outcome.result;
        return true;
    };
    run.stopRequested = [] { return false; };
    const int handed = runTables(run);
    if (handed != run.count) {
        std::fprintf(stderr, "the mass job handed over %d of %d tables\n", handed, run.count);
        std::exit(1);
    }
    return result;
}

}  // namespace bench
