// A stand-in for the text editor the work log is shown in.
#pragma once

#include <filesystem>

// Installs a program that stands in for a text editor under the file's name (a shell script on
// POSIX, a copy of a small program on Windows): each start appends its argument count, its
// arguments, and whether its first argument names an existing file to recordFile, one a line,
// then exits with exitStatus.
void installEditor(const std::filesystem::path& file, const std::filesystem::path& recordFile, int exitStatus);
