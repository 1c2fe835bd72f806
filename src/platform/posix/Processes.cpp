// The processes of this machine on POSIX (Linux's /proc): a process's start is field 22 of
// /proc/PID/stat, in clock ticks since the boot.
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "platform/Processes.h"

namespace platform {
namespace {

// Nothing when there is no such process (`gone`) or it cannot be read.
std::optional<std::string> startOf(const std::string& number, bool& gone)
{
    std::ifstream file("/proc/" + number + "/stat");
    gone = !file && errno == ENOENT;
    std::string line;
    if (!file || !std::getline(file, line))
        return std::nullopt;
    // The name in parentheses may hold blanks; the fields after it are plain.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22)
            return field;
    }
    return std::nullopt;
}

}  // namespace

std::string machineName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::string bootId()
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

std::string ownProcessNumber() { return std::to_string(::getpid()); }

std::string ownProcessStart()
{
    bool gone = false;
    return startOf(ownProcessNumber(), gone).value_or("");
}

ProcessState processOnMachine(const std::string& number, const std::string& start)
{
    bool gone = false;
    const std::optional<std::string> now = startOf(number, gone);
    if (gone)
        return ProcessState::Ended;
    if (!now)
        return ProcessState::Unknown;
    return *now == start ? ProcessState::Running : ProcessState::Ended;
}

}  // namespace platform
