/*
 * Answers every call with false and empties both output strings, so no earlier choice survives in
 * them.
 */
#include "FindFile.h"

// Placeholder until the picker lands.
bool FINDFILE(const std::string&, int, const std::string&, const std::string&, const std::string&, const std::string&,
              std::string& chosenFolder, std::string& chosenName)
{
    chosenFolder.clear();
    chosenName.clear();
    return false;
}
