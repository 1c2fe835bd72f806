/*
 * Saves a piece of process-wide state on construction and puts it back on destruction, with one
 * implementation for Windows and one for POSIX. The environment guard remembers the old value, or
 * that there was none. The directory guard holds an open descriptor on POSIX and a path on
 * Windows. Nested guards must end in reverse order, as scopes do, or an older state comes back too
 * late.
 */
#include "ScopedState.h"

#include "FileBytes.h"
#ifdef _WIN32
#include "platform/win32/Wide.h"
#endif

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
{
    // The old value has to be read before the new one replaces it.
    previous_ = get(name_);
    set(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { set(name_, previous_); }

#ifdef _WIN32

// The wide environment, which the program's own look-ups read; an empty value removes a variable.
std::optional<std::string> ScopedEnvironment::get(const std::string& name)
{
    const wchar_t* value = ::_wgetenv(platform::win32::wide(name).value_or(L"").c_str());
    return value ? std::optional<std::string>(platform::win32::utf8(value)) : std::nullopt;
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value)
{
    ::_wputenv_s(platform::win32::wide(name).value_or(L"").c_str(),
                 platform::win32::wide(value.value_or("")).value_or(L"").c_str());
}

#else

std::optional<std::string> ScopedEnvironment::get(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value)
{
    // An empty text still defines the variable here; only a missing value unsets it.
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

#endif

#ifdef _WIN32

// Windows has no handle on a current directory to go back through: its path is kept.
CurrentDirectoryGuard::CurrentDirectoryGuard() : folder_(-1), saved_(std::filesystem::current_path()) {}

CurrentDirectoryGuard::CurrentDirectoryGuard(const std::string& folder) : CurrentDirectoryGuard()
{
    // The delegated constructor has already finished, so the destructor runs even if this throws.
    std::filesystem::current_path(pathOf(folder));
}

CurrentDirectoryGuard::~CurrentDirectoryGuard()
{
    // The error code keeps a failed return from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
}

#else

// O_PATH needs no read permission on the folder, and O_CLOEXEC closes the descriptor in programs
// started meanwhile.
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

#endif
