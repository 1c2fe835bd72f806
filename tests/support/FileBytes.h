// Whole files and descriptors read and written as bytes, and a file's time of last change.
#pragma once

#include <ctime>
#include <string>

// Each throws when the system refuses.
std::string fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
timespec modificationTime(const std::string& path);

// Everything the descriptor gives up to its end (a pipe: until every writer has closed it);
// the descriptor is closed afterwards.
std::string readAndClose(int descriptor);

bool operator==(const timespec& a, const timespec& b);
