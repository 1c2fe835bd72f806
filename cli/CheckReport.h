// --check: how the text of each table of the list reads, and its code-page mark; nothing written.
#pragma once

#include <string>

// Writes one line per FileList entry to standard output: 0 when every table could be read, else 1.
int reportReadings();

// The words for a reading and for a header's code-page mark.
const char* readingName(int reading);
std::string markName(unsigned char mark);
