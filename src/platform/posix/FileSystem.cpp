// The file system on POSIX.
#include <cerrno>
#include <unistd.h>
#include <vector>

#include "platform/Platform.h"

namespace platform {

std::optional<std::string> currentDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

}  // namespace platform
