// The process token: machine, boot, process number and start, separated by tabs.
#include "platform/Processes.h"

#include <sstream>
#include <vector>

namespace platform {
namespace {

constexpr char SEPARATOR = '\t';
constexpr std::size_t PARTS = 4;
constexpr std::size_t MOST_DIGITS = 10;

// The four parts, with a process number of digits alone; else nothing.
std::vector<std::string> partsOf(const std::string& token)
{
    std::vector<std::string> parts;
    std::istringstream text(token);
    std::string part;
    // An empty part in the middle is kept, so a token with no boot id still has four parts; an
    // empty last part is not delivered, and such a token is rejected.
    while (std::getline(text, part, SEPARATOR))
        parts.push_back(part);
    if (parts.size() != PARTS || parts[2].empty() || parts[2].size() > MOST_DIGITS
        || parts[2].find_first_not_of("0123456789") != std::string::npos)
        return {};
    return parts;
}

}  // namespace

std::string processToken()
{
    const std::string separator(1, SEPARATOR);
    return machineName() + separator + bootId() + separator + ownProcessNumber() + separator + ownProcessStart();
}

ProcessState processState(const std::string& token)
{
    const std::vector<std::string> parts = partsOf(token);
    if (parts.empty())
        return ProcessState::Unknown;
    // The machine is compared before the boot id: another machine's boot id would differ too and
    // wrongly read as Ended.
    if (parts[0] != machineName())
        return ProcessState::OtherMachine;
    // No process outlives its boot, and a later one may reuse its number, so the number is looked
    // up only after the boots match.
    if (parts[1] != bootId())
        return ProcessState::Ended;
    return processOnMachine(parts[2], parts[3]);
}

std::string machineOf(const std::string& token)
{
    const std::vector<std::string> parts = partsOf(token);
    return parts.empty() ? "" : parts[0];
}

}  // namespace platform
