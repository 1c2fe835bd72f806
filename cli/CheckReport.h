// --check: how the text of each table of the list reads, and its code-page mark; nothing written.
#pragma once

// Writes one line per FileList entry to standard output: 0 when every table could be read, else 1.
int reportReadings();
