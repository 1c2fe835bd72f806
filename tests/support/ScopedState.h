// Process-wide state a test changes for a while: environment variables, the current directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Sets (or, with nothing, unsets) an environment variable and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static std::optional<std::string> get(const std::string& name);
    static void set(const std::string& name, const std::optional<std::string>& value);

    std::string name_;
    std::optional<std::string> previous_;
};

// Puts the process's current directory back at the end of a scope, even when the way to it
// has changed meanwhile.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard();
    // Changes into the folder as well.
    explicit CurrentDirectoryGuard(const std::string& folder);
    ~CurrentDirectoryGuard();
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    int folder_;
    std::filesystem::path saved_;
};
