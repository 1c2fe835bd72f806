// Console programs: their arguments, standard streams, terminal and interrupts. Defined by the
// system layer.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments after its name, as UTF-8 (on Windows read from the wide command line,
// whatever the system's code page).
std::vector<std::string> programArguments(int argc, char** argv);

enum class StandardStream { Output, Error };
// Writes UTF-8 text to standard output or standard error: to a console as text the console shows
// (on Windows wide text); to a pipe or a file as the UTF-8 bytes on POSIX, and on Windows as its
// console programs write there: in the console's output code page (the OEM page without a
// console), each character outside it as '?', every line ending in CR LF. False with the
// system's reason.
bool writeStandard(StandardStream stream, std::string_view text, std::string& reason);
// From the call on, text to a pipe or a file goes out as the UTF-8 bytes, lines ending as they
// stand in the text, on Windows too (`utf8` true), or again as writeStandard says (false).
void writeStandardAsUtf8(bool utf8);
// What was written has left the program.
bool flushStandard(StandardStream stream, std::string& reason);

// A terminal (on Windows a console) behind a descriptor, as a progress line uses it: whether
// there is one that takes "\r" and the erase-to-end-of-line sequence, its width in columns (80
// when it does not tell), and UTF-8 text written to it as it shows text.
bool isTerminal(int descriptor);
std::size_t terminalColumns(int descriptor);
void writeTerminal(int descriptor, std::string_view text);

// From the call until releaseInterrupts(), the first interrupt (Ctrl+C; on POSIX also SIGTERM and
// SIGHUP, on Windows Ctrl+Break) sets the flag given back and writes `notice` (kept by the
// caller) to standard error; the next one is handled as it would have been without the call. An
// interrupt the program was started to ignore stays ignored.
const std::atomic<bool>& catchInterrupts(const char* notice);
void releaseInterrupts();

}  // namespace platform
