// Why the folder named on the command line cannot be searched, in words for its user.
#pragma once

#include <string>

// What is missing or wrong with the folder: not there (the system's words), not a folder, or a
// folder that cannot be read; empty when none of these is what stopped the search.
std::string folderProblem(const std::string& folder);
