// A part of a test run in a child process of its own (POSIX only): as the unprivileged user
// nobody, or with another root folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

// What work() gives back, run in a child process after setUp(); nothing when setUp() finds
// (false) that this system cannot give the child what the test needs. Throws when the child
// fails.
std::optional<std::string> inChildProcess(const std::function<bool()>& setUp, const std::function<std::string()>& work);

// Gives up root's rights for good, for those of the user nobody: false when they cannot be given
// up. A process without them is left as it is.
bool withoutRootsRights();
