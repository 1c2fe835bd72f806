// quorvex-cli: the batch front end. It fills the job settings as the start dialog would and runs
// the desktop program's own job on a console shell.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "CommandLine.h"
#include "ConsoleShell.h"
#include "JobSettings.h"
#include "Quorvex.h"
#include "StandardOutput.h"
#include "StartDialog.h"
#include "TerminalProgress.h"

namespace {

constexpr const char* VERSION = "1.0.0.1";

// The search changes the current directory, so relative names are made absolute first.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return platform::currentFolder() + path;
}

// The folder as the search takes it: no closing "/", the root folder as the empty text.
std::string searchFolder(std::string folder)
{
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool buildFileList(const CommandLine& line)
{
    if (line.mode == ProcessingMode::SingleFile) {
        jobSettings.fileList[0] = line.path;
        jobSettings.fileCount = 1;
        return true;
    }
    return FINDTABLES(searchFolder(absolute(line.path)));
}

int usageError(const std::string& reason)
{
    std::fprintf(stderr, "quorvex-cli: %s\n\n%s", reason.c_str(), USAGE_TEXT);
    return 2;
}

bool writeLog(const std::string& logFile)
{
    StandardOutputTextFile standardOutput;
    if (logFile == "-") {
        platform::Services services = platform::installed();
        services.textFiles = &standardOutput;
        platform::install(services);
    }
    const bool written = WRITEWORKLOG(logFile);
    if (!written)
        std::fprintf(stderr, "quorvex-cli: не удалось записать протокол работы %s: %s\n", logFile.c_str(),
                     platform::textFiles().lastError().c_str());
    platform::Services services = platform::installed();
    services.textFiles = nullptr;
    platform::install(services);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty())
        return usageError(parsed.error);
    CommandLine line = parsed.commandLine;
    if (line.action == CommandLine::Action::Help) {
        std::fputs(USAGE_TEXT, stdout);
        return 0;
    }
    if (line.action == CommandLine::Action::Version) {
        std::printf("%s\n", VERSION);
        return 0;
    }

    ConsoleShell shell;
    TerminalProgress progress(STDERR_FILENO);
    platform::Services services;
    services.shell = &shell;
    services.progress = &progress;
    platform::install(services);

    if (line.logFile && *line.logFile != "-")
        line.logFile = absolute(*line.logFile);
    resetJobSettings();
    jobSettings.mode = line.mode;
    jobSettings.direction = line.direction;
    if (!buildFileList(line)) {
        std::fprintf(stderr, "Формирование списка файлов для конвертации завершено аварийно\n");
        return 1;
    }
    if (line.listOnly) {
        for (int i = 0; i < jobSettings.fileCount; ++i)
            std::printf("%s\n", jobSettings.fileList[i].c_str());
        // The list is all a preview gives: one that did not reach its reader is a failure.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "quorvex-cli: не удалось вывести список таблиц: %s\n", std::strerror(errno));
            return 1;
        }
        return jobSettings.fileCount > 0 ? 0 : 1;
    }
    if (jobSettings.fileCount <= 0) {
        platform::messageBox(NO_FILES_NOTICE, platform::BOX_OK | platform::BOX_ICONINFORMATION);
        return 1;
    }
    if (!RUNJOB())
        return shell.exitStatus();
    if (line.logFile && !writeLog(*line.logFile))
        return 1;
    return jobTally.failedCount > 0 ? 1 : 0;
}
