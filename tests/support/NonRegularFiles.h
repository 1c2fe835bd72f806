// Names that stand for no regular file: sockets and FIFOs. Each is false where it cannot be made
// (on Windows, always).
#pragma once

#include <string>

// Binds a Unix socket to the path and closes it again, leaving the name; false when it cannot.
bool makeSocket(const std::string& path);
bool makeFifo(const std::string& path);
