// Runs a program to its end with standard input empty and standard output and error in files
// (standard output closed when its file is the empty text).
#pragma once

#include <string>
#include <vector>

// The program's exit status, or -1 when it could not be started or did not end normally.
int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputFile,
               const std::string& errorFile);

// The text of a work log the program wrote, as UTF-8 (on Windows its bytes are Windows-1251;
// one that starts with a UTF-8 byte-order mark is given as it is).
std::string workLogText(const std::string& path);
