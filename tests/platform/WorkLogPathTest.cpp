/*
 * Checks which home folder the work log's path is built from. An absolute HOME is used as it
 * stands, while a relative, empty or unset one gives way to the home in the password database.
 * Expected paths for those cases are computed from the account running the test.
 */
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "ScopedState.h"
#include "platform/WorkLog.h"

namespace {

std::string passwordDatabaseHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_dir : "";
}

TEST(WorkLogPath, InTheHomeFolder)
{
    // A home of "/" must not give "//__Quorvex.txt".
    const std::string databaseLog = passwordDatabaseHome() == "/" ? "/__Quorvex.txt"
                                                                  : passwordDatabaseHome() + "/__Quorvex.txt";
    const struct {
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/home/someone", "/home/someone/__Quorvex.txt"},
        {"/home/someone/", "/home/someone/__Quorvex.txt"},
        {"/", "/__Quorvex.txt"},
        {"/home/with blank ", "/home/with blank /__Quorvex.txt"},
        {"relative/home", databaseLog},
        {"", databaseLog},
        {std::nullopt, databaseLog},
    };
    for (const auto& c : cases) {
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(platform::workLogPath(), c.expected) << c.home.value_or("(unset)");
    }
}

}  // namespace
