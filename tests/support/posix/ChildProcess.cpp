/*
 * Runs work in a forked child, so that what setUp changes in the process ends with it, and brings
 * the text back through a pipe. The exit status tells a refused setUp (77) from success (0) and
 * failure.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "FileBytes.h"

namespace {

constexpr uid_t NOBODY = 65534;
constexpr int CANNOT_TEST = 77;

}  // namespace

std::optional<std::string> inChildProcess(const std::function<bool()>& setUp, const std::function<std::string()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (!setUp())
            ::_exit(CANNOT_TEST);
        const std::string bytes = work();
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written = ::write(pipe[1], bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                ::_exit(1);
            done += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    // Read before waiting: a child with more text than the pipe holds would block in write and
    // never exit.
    const std::string bytes = readAndClose(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_TEST)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child process failed");
    return bytes;
}

bool withoutRootsRights()
{
    // The user goes last: once it is no longer root, the groups could not be changed.
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0);
}
