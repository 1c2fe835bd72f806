// Recodes or checks one table, or recodes the tables of a folder together, and prints the result:
//   recode-probe PATH dos|windows|check [WINDOW_BYTES]
//   recode-probe FOLDER group-dos|group-windows [WINDOW_BYTES]
// ("dos": DOS to Windows, "windows": Windows to DOS, "check": only read it, rolling back a
// journal left beside it; "group-": every .dbf in the folder, in name order, recoded as one
// group of a mass job, their results printed one after the other, joined by commas).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "recode/QuorvexSub.h"

namespace {

std::string groupResults(const std::string& folder, bool dosToWindows, const RecodeContext& given)
{
    std::vector<std::string> tables;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".dbf")
            tables.push_back(entry.path().string());
    }
    std::sort(tables.begin(), tables.end());
    RecodeJob job;
    job.folder = std::filesystem::canonical(folder).string();
    RecodeContext context = given;
    context.job = &job;
    std::string results;
    for (const RecodeOutcome& outcome : recodeTables(tables, dosToWindows, context))
        results += (results.empty() ? "" : ",") + std::to_string(outcome.result);
    return results;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PATH dos|windows|check|group-dos|group-windows [WINDOW_BYTES]\n", argv[0]);
        return 64;
    }
    RecodeContext context;
    if (argc == 4)
        context.options.windowBytes = std::strtoul(argv[3], nullptr, 10);
    const std::string mode = argv[2];
    if (mode.starts_with("group-")) {
        std::printf("%s\n", groupResults(argv[1], mode == "group-dos", context).c_str());
        return 0;
    }
    const int result = mode == "check" ? checkTable(argv[1], context).result
                                       : recodeTable(argv[1], mode == "dos", context).result;
    std::printf("%d\n", result);
    return 0;
}
