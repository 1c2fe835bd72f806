// The work log on POSIX: in the user's home folder, shown by the first desktop text editor found.
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/Paths.h"
#include "platform/WorkLog.h"

namespace platform {
namespace {

bool isAbsolute(const char* folder) { return folder != nullptr && folder[0] == '/'; }

// The home folder of the process's user in the password database.
std::optional<std::string> passwordDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || found == nullptr || !isAbsolute(found->pw_dir))
        return std::nullopt;
    return std::string(found->pw_dir);
}

std::optional<std::string> homeFolder()
{
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return std::string(home);
    return passwordDatabaseHome();
}

}  // namespace

const std::vector<std::string>& workLogEditors()
{
    static const std::vector<std::string> editors = {
        "gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad", "leafpad", "xdg-open",
    };
    return editors;
}

std::optional<std::string> workLogPath()
{
    const std::optional<std::string> home = homeFolder();
    if (!home)
        return std::nullopt;
    return pathInFolder(*home, "__Quorvex.txt");
}

}  // namespace platform
