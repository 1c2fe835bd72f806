// The work log: where it goes, the text-file output that writes it, and the program run that
// shows it. Defined by the system layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// On POSIX "__Quorvex.txt" in the user's home folder: $HOME when it is set and absolute, else the
// home folder the password database gives; nothing when neither names an absolute folder. On
// Windows "C:\__Quorvex.txt", or in the user's profile folder where the root of C: takes no new file.
std::optional<std::string> workLogPath();

class TextFileOutput {
public:
    virtual ~TextFileOutput() = default;
    // Starts a file that is to be new at the path or to replace the regular file there; a
    // symlink, folder, FIFO, device or socket of that name is refused. Nothing is opened or
    // written through the name (a file with other names keeps its bytes). Each call returns
    // false on failure.
    virtual bool create(const std::string& path) = 0;
    // Writes the line and CR LF.
    virtual bool writeLine(std::string_view line) = 0;
    // Ends the file. When every write succeeded, makes it durable and puts it in place of the
    // name in one step; otherwise, or when that fails, the name is left as it was.
    virtual bool close() = 0;
    // The system's reason for the first failure since the last create().
    virtual std::string lastError() const = 0;
};

// The system's text-file output (a new file renamed into place). No other is installed: a front
// end that sends the work log elsewhere (quorvex-cli's "--log -") hands its own to WRITEWORKLOG.
TextFileOutput& textFiles();

// The text editors that may show the work log, in order of choice (the program run takes the
// first one it finds).
const std::vector<std::string>& workLogEditors();

// Starts the first of the named programs found along the executable search path, with the one
// argument, and waits for its end without a time limit. Its exit status, or -1 when none is found
// or it cannot be started.
int runProgramAndWait(const std::vector<std::string>& programNames, const std::string& argument);

}  // namespace platform
