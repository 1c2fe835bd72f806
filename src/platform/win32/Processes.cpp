// The processes of this machine on Win32: a process's start is its creation time, which never
// comes again, so no boot id is needed.
#include "platform/Processes.h"
#include "platform/win32/Wide.h"

namespace platform {
namespace {

// In 100-nanosecond units; nothing when it cannot be asked.
std::optional<std::uint64_t> createdAt(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return static_cast<std::uint64_t>(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

}  // namespace

std::string machineName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &length))
        return "";
    return win32::utf8(std::wstring_view(name, length));
}

std::string bootId() { return ""; }

std::string ownProcessNumber() { return std::to_string(::GetCurrentProcessId()); }

std::string ownProcessStart()
{
    const std::optional<std::uint64_t> created = createdAt(::GetCurrentProcess());
    return created ? std::to_string(*created) : "";
}

ProcessState processOnMachine(const std::string& number, const std::string& start)
{
    const win32::UniqueHandle process =
        win32::owned(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(std::stoull(number))));
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::Ended : ProcessState::Unknown;
    DWORD exitCode = 0;
    const std::optional<std::uint64_t> created = createdAt(process.get());
    if (!created || !::GetExitCodeProcess(process.get(), &exitCode))
        return ProcessState::Unknown;
    return std::to_string(*created) == start && exitCode == STILL_ACTIVE ? ProcessState::Running : ProcessState::Ended;
}

}  // namespace platform
