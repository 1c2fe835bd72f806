// Job control: the job cycle, the job report and the work log.
#pragma once

#include <string>

// Start-up hook of the window shell, called before the frame window exists.
bool INITIALSETTINGS();

// The job cycle. Returns after it has called the shell's stop service.
void QUORVEX();

// n in decimal, left-justified and blank-padded to 20 characters.
std::string INT2TXT(const int& n);
