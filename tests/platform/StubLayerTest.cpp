// The stub system layer is complete: quorvex-cli links against it in place of posix/ and runs,
// each job failing cleanly (exit status 1) and leaving the table given as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileBytes.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace {

TEST(StubLayer, QuorvexCliOnItFailsEveryJobAndLeavesTheTable)
{
    const TempFolder folder;
    const std::string table = folder.write("города.dbf", oneRecordTable('C', 10, "\x8C\xAE\xE1\xAA\xA2\xA0    "));
    const std::string bytes = fileBytes(table);
    const std::vector<std::string> jobs[] = {
        {"--to-windows", table},
        {"--to-dos", "--mass", folder.path()},
        {"--to-windows", "--mass", "--list", folder.path()},
        {"--check", table},
        {"--version"},  // the text cannot be written
    };
    for (const std::vector<std::string>& arguments : jobs) {
        EXPECT_EQ(runProgram(QUORVEX_CLI_ON_STUB, arguments, folder.path(".stdout"), folder.path(".stderr")), 1)
            << arguments.front();
        EXPECT_EQ(fileBytes(table), bytes) << arguments.front();
    }
}

}  // namespace
