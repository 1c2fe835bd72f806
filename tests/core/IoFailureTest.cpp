// Reads, writes and closes that fail while a table is recoded: the recoding probe runs with a
// library preloaded that makes them fail.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TempFolder.h"

// POSIX leaves this declaration to the program. The array ends with a null entry, which is what
// stops the loop in runProbe.
extern char** environ;

namespace {

// The probe's output: the result, or a note of what went wrong.
std::string runProbe(const std::string& path, const std::string& fault)
{
    // An inherited LD_PRELOAD or QUORVEX_FAIL_ variable is dropped, because it would stand beside
    // the ones added below and could make even the case without a fault fail.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("QUORVEX_FAIL_"))
            variables.emplace_back(text);
    }
    variables.push_back(std::string("LD_PRELOAD=") + QUORVEX_IO_FAULTS);
    if (!fault.empty())
        variables.push_back(fault);
    // The pointers are taken only once variables has stopped growing: a later push_back could move
    // the strings and leave envp dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // posix_spawn takes pointers to writable characters, so the arguments are local strings that
    // live until the call returns.
    std::string program = QUORVEX_RECODE_PROBE;
    std::string table = path;
    std::string direction = "dos";
    char* argv[] = {program.data(), table.data(), direction.data(), nullptr};

    int output[2];
    if (::pipe(output) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The output is taken before waitpid, since a child blocked on a full pipe would never exit.
    // The parent's own write end has to be closed by now, or the pipe would never come to its end.
    const std::string text = readAndClose(output[0]);
    if (spawned != 0)
        return "not started";
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal counts as failure too. The prefix keeps such a text from equalling an
    // expected "0", "1" or "2".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "probe failed: " + text;
    // Without a newline find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

// A table of about 8 MiB: several buffer windows.
TableLayout largeTable()
{
    TableLayout table;
    table.fields = {{"NAME", 'C', 60}, {"NUM", 'N', 9}};
    // A record takes 1 + 60 + 9 = 70 bytes, the first for the deletion flag, so 120000 of them
    // make 8.4 million bytes.
    for (int i = 0; i < 120000; ++i)
        table.rows.push_back({{"\x8F\xE0\xA8\xA2\xA5\xE2 " + std::to_string(i), "        1"}});
    return table;
}

}  // namespace

TEST(IoFailure, FailedReadWriteOrCloseIsReportedNeverAsSuccess)
{
    TempFolder folder;
    TableLayout small;
    small.fields = {{"NAME", 'C', 10}};
    small.rows = {{{"\x8F\xE0\xA8"}}};
    const TableLayout large = largeTable();

    const struct {
        const char* what;
        const TableLayout& table;
        std::string fault;
        const char* result;
    } cases[] = {
        {"no fault", large, "", "0"},
        {"a write in the middle of the record pass", large, "QUORVEX_FAIL_PWRITE_AFTER=2", "2"},
        {"the first write", large, "QUORVEX_FAIL_PWRITE_AFTER=0", "2"},
        {"the write at the close of a small table", small, "QUORVEX_FAIL_PWRITE_AFTER=0", "2"},
        {"a read in the middle of the record pass", large, "QUORVEX_FAIL_PREAD_AFTER=2", "2"},
        {"the close", small, "QUORVEX_FAIL_CLOSE=1", "2"},
        {"the read of the header", small, "QUORVEX_FAIL_PREAD_AFTER=0", "1"},
    };
    // The table is written afresh for each case, because the run before may have left it recoded
    // in part.
    for (const auto& c : cases) {
        const std::string path = folder.write("faults.dbf", c.table);
        EXPECT_EQ(runProbe(path, c.fault), c.result) << c.what;
    }
}
