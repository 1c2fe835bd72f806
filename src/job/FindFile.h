// The file and folder picker.
#pragma once

#include <string>

// Mode 0 picks a folder, mode 2 (or any other) an existing file. True when the user confirmed a
// pick: the chosen folder then ends with its separator and the chosen name holds what follows
// it. False, with both outputs empty, when the user cancelled or the dialog failed.
bool FINDFILE(const std::string& initialFolder, int mode, const std::string& pattern, const std::string& description,
              const std::string& defaultExtension, const std::string& title, std::string& chosenFolder,
              std::string& chosenName);
