#include "NonRegularFiles.h"

// Windows has neither Unix sockets nor FIFOs of a name in a folder.
bool makeSocket(const std::string&) { return false; }
bool makeFifo(const std::string&) { return false; }
