#pragma once

#include <string>

// n in decimal, left-justified and blank-padded to 20 characters.
std::string INT2TXT(const int& n);
