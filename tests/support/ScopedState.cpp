#include "ScopedState.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
{
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

CurrentDirectoryGuard::CurrentDirectoryGuard() : folder_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (folder_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot hold on to the current directory");
}

CurrentDirectoryGuard::CurrentDirectoryGuard(const std::string& folder) : CurrentDirectoryGuard()
{
    if (::chdir(folder.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot change into " + folder);
}

CurrentDirectoryGuard::~CurrentDirectoryGuard()
{
    [[maybe_unused]] const int result = ::fchdir(folder_);
    ::close(folder_);
}
