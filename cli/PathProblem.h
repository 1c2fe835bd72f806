// Why the path named on the command line cannot be used, in words for its user.
#pragma once

#include <string>

#include "job/JobSettings.h"

// What is missing or wrong with the path as the mode wants it (a table to recode, or a folder to
// search): not there or not readable (the system's words), a folder or a device where a table is
// wanted, a file or a device where a folder is, or a folder that cannot be listed; empty when
// none of these.
std::string pathProblem(const std::string& path, ProcessingMode mode);
