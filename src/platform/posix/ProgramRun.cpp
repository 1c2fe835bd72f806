// Program run on POSIX: looked up along PATH's absolute entries only, started without a shell.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WorkLog.h"

extern char** environ;

namespace platform {
namespace {

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's full path in the first absolute PATH entry that holds it. Empty and relative
// entries (the current folder among them) are never searched.
std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos)
        return {};
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') {
            std::string candidate(entry);
            candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// Spawn attributes that give the program every signal at its default action and none blocked,
// whatever the calling thread blocks or ignores.
class CleanSignals {
public:
    CleanSignals()
    {
        ::posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~CleanSignals() { ::posix_spawnattr_destroy(&attributes_); }
    CleanSignals(const CleanSignals&) = delete;
    CleanSignals& operator=(const CleanSignals&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProgramAndWait(const std::vector<std::string>& programNames, const std::string& argument)
{
    for (const std::string& name : programNames) {
        const std::string program = findOnPath(name);
        if (program.empty())
            continue;
        std::string programArgument = program;
        std::string fileArgument = argument;
        char* argv[] = {programArgument.data(), fileArgument.data(), nullptr};
        const CleanSignals signals;
        pid_t child = 0;
        if (::posix_spawn(&child, program.c_str(), nullptr, signals.get(), argv, environ) != 0)
            return -1;
        return waitFor(child);
    }
    return -1;
}

}  // namespace platform
