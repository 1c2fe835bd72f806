// Whole files and descriptors read and written as bytes, and a file's time of last change.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// The path of a UTF-8 name, and the UTF-8 name of a path, on every system (Windows would take a
// plain std::string in its ANSI code page).
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// Each throws when the system refuses.
std::string fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
timespec modificationTime(const std::string& path);
void setModificationTime(const std::string& path, const timespec& time);

// Everything the descriptor gives up to its end (a pipe: until every writer has closed it);
// the descriptor is closed afterwards.
std::string readAndClose(int descriptor);

bool operator==(const timespec& a, const timespec& b);
