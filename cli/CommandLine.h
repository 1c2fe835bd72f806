// The command line of quorvex-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "job/JobSettings.h"

struct CommandLine {
    enum class Action { Recode, Check, Help, Version };
    Action action = Action::Recode;
    RecodeDirection direction = RecodeDirection::DosToWindows;
    ProcessingMode mode = ProcessingMode::SingleFile;
    bool listOnly = false;
    bool force = false;                  // recode even text that already reads as the target page
    bool memo = true;                    // recode the memo file's text with its table
    std::optional<std::string> logFile;  // "-" is standard output
    std::string path;
};

// The parsed command line, or the reason it is wrong (empty on success).
struct ParsedCommandLine {
    CommandLine commandLine;
    std::string error;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);
// Whether --utf8 stands among the options (before any "--"), whatever else is wrong with them:
// even a usage error is then written in UTF-8.
bool asksForUtf8(const std::vector<std::string>& arguments);

extern const char* const USAGE_TEXT;
