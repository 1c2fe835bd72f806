// Programs of the build run with the I/O fault library preloaded (see engine/IoFaults.cpp) and
// the faults asked for: the recoding probe and the batch front end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// How a program ran with the I/O fault library preloaded and the faults asked for.
struct RunOutcome {
    int status = -1;     // its exit status, or -1 when a signal ended it
    int signal = 0;      // that signal
    std::string output;  // standard output, and standard error when asked for
};

// A program started with the I/O fault library preloaded and the faults asked for.
struct Started {
    pid_t child = 0;
    int output = -1;  // the reading end of its standard output (and error, when asked for)
};

Started startWithFaults(std::vector<std::string> arguments, const std::vector<std::string>& faults,
                        bool withErrors = false);
RunOutcome finish(const Started& started);
RunOutcome runWithFaults(std::vector<std::string> arguments, const std::vector<std::string>& faults,
                         bool withErrors = false);

// How a run of the probe ended: its printed result, or "crashed".
std::string runProbe(const std::string& path, const std::vector<std::string>& faults, const std::string& mode = "dos",
                     const std::string& windowBytes = "");
std::string runProbe(const std::string& path, const std::string& fault);
