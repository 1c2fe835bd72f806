// Names that stand for no regular file: sockets (FIFOs come from mkfifo itself).
#pragma once

#include <string>

// Binds a Unix socket to the path and closes it again, leaving the name; false when it cannot.
bool makeSocket(const std::string& path);
