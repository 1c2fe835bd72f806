// quorvex-cli: the batch front end. It fills the job settings as the start dialog would and runs
// the desktop program's own job on a console shell.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ConsoleShell.h"
#include "JobSettings.h"
#include "Quorvex.h"
#include "QuorvexVersion.h"
#include "StandardOutput.h"
#include "StartDialog.h"

namespace {

bool buildFileList(const CommandLine& line)
{
    if (line.mode == ProcessingMode::SingleFile) {
        jobSettings.fileList[0] = line.path;
        jobSettings.fileCount = 1;
        return true;
    }
    // The search changes the current directory, so a relative name is made absolute first.
    const std::optional<std::string> folder = platform::searchFolderOf(platform::absolutePath(line.path));
    return folder && FINDTABLES(*folder);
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
        std::printf("%s\n", QUORVEX_VERSION_TEXT);
        return 0;
    }

    ConsoleShell shell;
    platform::Services services;
    services.shell = &shell;
    platform::install(services);

    if (line.logFile && *line.logFile != "-")
        line.logFile = platform::absolutePath(*line.logFile);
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
