// Processes: the token that names this process, and what became of the process a token names.
// The token and its reading are portable (ProcessToken.cpp); the system layer tells of its
// machine's processes.
#pragma once

#include <string>

namespace platform {

// This process as no other process has been or will be, on this machine or another: the
// machine's name, the process's number and the moment it started (and on Linux the boot's id).
std::string processToken();
enum class ProcessState {
    Running,       // the process of the token runs on this machine
    Ended,         // it ran on this machine and has ended (or the machine has started again since)
    OtherMachine,  // it ran on another machine: whether it still runs cannot be told here
    Unknown,       // a process of this machine that cannot be looked at, or no token at all
};
ProcessState processState(const std::string& token);
// The machine a token names.
std::string machineOf(const std::string& token);

// ---------------------------------------------------------------- defined by the system layer

std::string machineName();
// The id of the machine's current boot; empty where process numbers and starts never recur.
std::string bootId();
// The process's number and its start, as processOnMachine compares it.
std::string ownProcessNumber();
std::string ownProcessStart();
// Whether the process of this machine with that number and start still runs: Running, Ended or
// Unknown.
ProcessState processOnMachine(const std::string& number, const std::string& start);

}  // namespace platform
