// quorvex-cli: the batch front end. It fills the job settings as the start dialog would and runs
// the desktop program's own job on a console shell.
#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "CheckReport.h"
#include "CommandLine.h"
#include "ConsoleShell.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "recode/QuorvexSub.h"
#include "QuorvexVersion.h"
#include "StandardOutput.h"
#include "job/StartDialog.h"
#include "PathProblem.h"
#include "job/TableSearch.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "TerminalProgress.h"
#include "text/Text.h"

namespace {

// The job's list: the table, or every table under the folder however many. `path` is absolute
// for a folder: the search changes the current directory.
bool buildFileList(ProcessingMode mode, const std::string& path)
{
    if (mode == ProcessingMode::SingleFile) {
        jobSettings.fileList[0] = path;
        jobSettings.fileCount = 1;
        return true;
    }
    const std::optional<std::string> folder = platform::searchFolderOf(path);
    return folder && FINDALLTABLES(*folder);
}

// Why the list could not be built: what is wrong with the path named, else the folder inside it
// where the search stopped.
void noteListFailure(const std::string& named, const std::string& path, ProcessingMode mode)
{
    if (const std::string problem = pathProblem(path, mode); !problem.empty())
        writeStandardError("quorvex-cli: " + shownName(named) + ": " + shownName(problem) + "\n");
    else if (searchStop.end == SearchEnd::FolderNotEntered || searchStop.end == SearchEnd::FolderNotListed)
        writeStandardError("quorvex-cli: " + shownName(searchStop.folder)
                           + (searchStop.end == SearchEnd::FolderNotEntered ? ": в папку не удалось войти\n"
                                                                            : ": папку не удалось прочитать\n"));
    writeStandardError("Формирование списка файлов для конвертации завершено аварийно\n");
}

// The links the search left out, on standard error: the list on standard output stays the
// job's tables alone.
void noteSkippedLinks()
{
    for (const SkippedLink& link : skippedLinks) {
        if (link.target.empty())
            writeStandardError("quorvex-cli: пропущена ссылка, которая никуда не ведёт: " + shownName(link.path)
                               + "\n");
        else
            writeStandardError("quorvex-cli: пропущена ссылка за пределы папки: " + shownName(link.path) + " -> "
                               + shownName(link.target) + "\n");
    }
}

// The exit status, unless what was written to standard output (named by `what`) did not all
// reach its reader: then 1.
int finished(int status, const char* what)
{
    if (flushStandardOutput())
        return status;
    writeStandardError(std::string("quorvex-cli: не удалось вывести ") + what + ": " + standardOutputError() + "\n");
    return 1;
}

// The exit status of a job stopped by an interrupt, as a shell gives a program ended by Ctrl+C.
constexpr int INTERRUPTED = 130;

// From the job's start on, an interrupt stops the job once the table in hand is recoded; the
// notice of it starts a line of its own where the progress line stands.
void stopOnInterrupt(TerminalProgress& progress)
{
    static const std::string notice =
        std::string(platform::isTerminal(STDERR_FILENO) ? "\r\033[K" : "")
        + "quorvex-cli: прервано: задание остановится, когда текущая таблица будет перекодирована "
          "до конца (второе прерывание остановит программу сразу)\n";
    progress.stopWhen(platform::catchInterrupts(notice.c_str()));
}

int usageError(const std::string& reason)
{
    writeStandardError("quorvex-cli: " + reason + "\n\n" + USAGE_TEXT);
    return 2;
}

// The work log to the file, or to standard output for "-".
bool writeLog(const std::string& logFile)
{
    StandardOutputTextFile standardOutput;
    platform::TextFileOutput& log = logFile == "-" ? standardOutput : platform::textFiles();
    const bool written = WRITEWORKLOG(logFile, log);
    if (!written)
        writeStandardError("quorvex-cli: не удалось записать протокол работы " + logFile + ": " + log.lastError()
                           + "\n");
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::programArguments(argc, argv);
    platform::writeStandardAsUtf8(asksForUtf8(arguments));
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.error.empty())
        return usageError(parsed.error);
    CommandLine line = parsed.commandLine;
    if (line.action == CommandLine::Action::Help) {
        writeStandardOutput(USAGE_TEXT);
        return finished(0, "справку");
    }
    if (line.action == CommandLine::Action::Version) {
        writeStandardOutput(QUORVEX_VERSION_TEXT);
        writeStandardOutput("\n");
        return finished(0, "номер версии");
    }

    ConsoleShell shell;
    TerminalProgress progress(STDERR_FILENO);
    const platform::InstalledServices console({.shell = &shell, .progress = &progress});

    if (line.logFile && *line.logFile != "-")
        line.logFile = platform::absolutePath(*line.logFile);
    resetJobSettings();
    jobSettings.mode = line.mode;
    jobSettings.direction = line.direction;
    // Made absolute before the search leaves the current directory, so that a relative path's
    // problem is told of the path the user meant.
    const std::string path = line.mode == ProcessingMode::MassProcessing ? platform::absolutePath(line.path)
                                                                         : line.path;
    const bool listed = buildFileList(line.mode, path);
    noteSkippedLinks();
    if (!listed) {
        noteListFailure(line.path, path, line.mode);
        return 1;
    }
    if (line.listOnly) {
        for (int i = 0; i < jobSettings.fileCount; ++i) {
            writeStandardOutput(shownName(jobSettings.fileList[i]));
            writeStandardOutput("\n");
        }
        return finished(jobSettings.fileCount > 0 ? 0 : 1, "список таблиц");
    }
    if (line.action == CommandLine::Action::Check)
        return finished(jobSettings.fileCount > 0 ? reportReadings() : 1, "отчёт");
    if (jobSettings.fileCount <= 0) {
        platform::messageBox(NO_FILES_NOTICE, platform::BOX_OK | platform::BOX_ICONINFORMATION);
        return 1;
    }
    jobSettings.recodeOptions.force = line.force;
    jobSettings.recodeOptions.memo = line.memo;
    const int tables = jobSettings.fileCount;
    stopOnInterrupt(progress);
    const bool reported = RUNJOB();
    platform::releaseInterrupts();
    if (!reported)
        return finished(shell.exitStatus(), "отчёт");
    // Why each table could not be converted, beside the report: on standard error.
    const auto forEachTable = [](int count, const TallyList& list, auto visit) {
        for (int k = 0; k < std::min(count, static_cast<int>(list.size())); ++k) {
            const auto index = static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1);
            visit(shownName(jobSettings.fileList[index]), jobTally.notes[index]);
        }
    };
    // A single table that is missing or no file is named for what it is, more plainly than the
    // system's words for a failed open say.
    const std::string unusable =
        line.mode == ProcessingMode::SingleFile && jobTally.failedCount > 0 ? pathProblem(line.path, line.mode) : "";
    forEachTable(jobTally.failedCount, jobTally.failedList, [&](const std::string& table, const TableNote& note) {
        writeStandardError("quorvex-cli: не отконвертирована: " + table + ": "
                           + shownName(unusable.empty() ? note.problem : unusable) + "\n");
    });
    forEachTable(jobTally.convertedCount, jobTally.convertedList, [](const std::string& table, const TableNote& note) {
        if (note.memoMissing)
            writeStandardOutput("мемо-файл таблицы не найден, перекодированы только её поля: " + table + "\n");
    });
    const bool stopped = jobSettings.fileCount < tables;
    if (stopped)
        writeStandardError("quorvex-cli: задание прервано после таблицы " + std::to_string(jobSettings.fileCount)
                           + " из " + std::to_string(tables) + "; остальные таблицы не тронуты\n");
    const int status = stopped ? INTERRUPTED : jobTally.failedCount > 0 ? 1 : 0;
    if (line.logFile && !writeLog(*line.logFile))
        return 1;
    return finished(status, "отчёт");
}
