/*
 * Writes a shell script that appends its argument count, its arguments and whether the first is a
 * file to the record, then exits as told.
 */
#include "StandInEditor.h"

#include <sstream>

#include "FileBytes.h"

namespace fs = std::filesystem;

void installEditor(const fs::path& file, const fs::path& recordFile, int exitStatus)
{
    std::ostringstream script;
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\" \"$@\"; if [ -f \"$1\" ]; then echo exists; else echo missing; fi; } >> '"
           << recordFile.string() << "'\n"
           << "exit " << exitStatus << "\n";
    writeFile(file, script.str());
    fs::permissions(file, fs::perms::owner_all);
}
