#include "StandInEditor.h"

#include "FileBytes.h"

namespace fs = std::filesystem;

// The stand-in program is copied under the editor's name; what it records and its status are in
// a file beside it, which it reads at each start.
void installEditor(const fs::path& file, const fs::path& recordFile, int exitStatus)
{
    fs::copy_file(pathOf(QUORVEX_STAND_IN_EDITOR), file, fs::copy_options::overwrite_existing);
    writeFile(utf8Of(file) + ".stand-in", utf8Of(recordFile) + "\n" + std::to_string(exitStatus) + "\n");
}
