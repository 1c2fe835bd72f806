/*
 * Starts a program with the preloaded fault library and the requested faults in its environment,
 * and gathers its output through a pipe. Starting and finishing are separate steps, so a caller
 * can act on the running child in between; each started child needs one finish, which drains the
 * pipe and reaps it. The probe runs reduce that outcome to one short text.
 */
#include "FaultRuns.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "FileBytes.h"

extern char** environ;

Started startWithFaults(std::vector<std::string> arguments, const std::vector<std::string>& faults, bool withErrors)
{
    // Inherited settings of these names are dropped, so an outer run's faults cannot reach this
    // child or stand twice beside those added below.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("QUORVEX_FAIL_")
            && !text.starts_with("QUORVEX_CRASH_") && !text.starts_with("QUORVEX_INTERRUPT_")
            && !text.starts_with("QUORVEX_STOP_"))
            variables.emplace_back(text);
    }
    variables.push_back(std::string("LD_PRELOAD=") + QUORVEX_IO_FAULTS);
    variables.insert(variables.end(), faults.begin(), faults.end());
    // These pointers lead into the strings of variables, which must not grow or change before the
    // spawn.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    Started started;
    int output[2];
    if (::pipe(output) != 0)
        return started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const int spawned = posix_spawn(&started.child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        // A child of 0 is how finish recognises a failed start.
        return Started{};
    }
    started.output = output[0];
    return started;
}

RunOutcome finish(const Started& started)
{
    RunOutcome run;
    if (started.child == 0) {
        run.output = "not started";
        return run;
    }
    // Read before waiting: a child blocked on a full pipe would never exit.
    run.output = readAndClose(started.output);
    int status = 0;
    ::waitpid(started.child, &status, 0);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

RunOutcome runWithFaults(std::vector<std::string> arguments, const std::vector<std::string>& faults, bool withErrors)
{
    return finish(startWithFaults(std::move(arguments), faults, withErrors));
}

std::string runProbe(const std::string& path, const std::vector<std::string>& faults, const std::string& mode,
                     const std::string& windowBytes)
{
    std::vector<std::string> arguments = {QUORVEX_RECODE_PROBE, path, mode};
    if (!windowBytes.empty())
        arguments.push_back(windowBytes);
    const RunOutcome run = runWithFaults(arguments, faults);
    // This is an exit status of 137; a probe ended by a signal keeps status -1 and is reported as
    // failed below.
    if (run.status == 137)
        return "crashed";
    if (run.status != 0)
        return "probe failed: " + run.output;
    // Only the first line counts: "0\nmore" gives "0", and output without a line break is returned
    // whole.
    return run.output.substr(0, run.output.find('\n'));
}

std::string runProbe(const std::string& path, const std::string& fault)
{
    return runProbe(path, fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{fault});
}
