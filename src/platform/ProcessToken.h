// What each system layer tells about the processes of its machine, for the process token
// (processToken and processState, portable over these).
#pragma once

#include <string>

#include "platform/Platform.h"

namespace platform {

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
