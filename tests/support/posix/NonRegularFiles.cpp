/*
 * Puts a Unix socket or a FIFO at a path and tells by its result whether that worked.
 */
#include "NonRegularFiles.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool makeSocket(const std::string& path)
{
    sockaddr_un address{};
    // A path that just fills the array is refused too, which leaves the zeroed address its closing
    // NUL.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listening < 0)
        return false;
    const bool bound = ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(listening);
    return bound;
}

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }
