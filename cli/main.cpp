// quorvex-cli: the batch front end. It fills the job settings as the start dialog would and runs
// the desktop program's own job on a console shell.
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
    printError("quorvex-cli: " + reason + "\n\n" + USAGE_TEXT);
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
        printError("quorvex-cli: не удалось записать протокол работы " + logFile + ": "
                   + platform::textFiles().lastError() + "\n");
    platform::Services services = platform::installed();
    services.textFiles = nullptr;
    platform::install(services);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = parseCommandLine(platform::programArguments(argc, argv));
    if (!parsed.error.empty())
        return usageError(parsed.error);
    CommandLine line = parsed.commandLine;
    if (line.action == CommandLine::Action::Help) {
        printOutput(USAGE_TEXT);
        return 0;
    }
    if (line.action == CommandLine::Action::Version) {
        printOutput(QUORVEX_VERSION_TEXT "\n");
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
        printError("Формирование списка файлов для конвертации завершено аварийно\n");
        return 1;
    }
    if (line.listOnly) {
        // The list is all a preview gives: one that did not reach its reader is a failure.
        std::string reason;
        bool shown = true;
        for (int i = 0; shown && i < jobSettings.fileCount; ++i)
            shown = platform::writeStandard(platform::StandardStream::Output, jobSettings.fileList[i] + "\n", reason);
        if (!shown || !platform::flushStandard(platform::StandardStream::Output, reason)) {
            printError("quorvex-cli: не удалось вывести список таблиц: " + reason + "\n");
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
