// The job report, the work log and the showing of the log in a text editor.
#include <algorithm>
#include <optional>
#include <vector>

#include "job/JobSettings.h"
#include "job/Int2Txt.h"
#include "job/Quorvex.h"
#include "recode/QuorvexSub.h"
#include "text/Text.h"
#include "platform/Paths.h"
#include "platform/UserInterface.h"
#include "platform/WorkLog.h"

namespace {

using platform::BOX_ICONEXCLAMATION;
using platform::BOX_ICONHAND;
using platform::BOX_ICONINFORMATION;
using platform::BOX_OK;
using platform::BOX_YESNO;

const char* const LOG_FILE_NAME = "__Quorvex.txt";

// What is said of a table that a failure left part-recoded and that could not be restored.
const char* const DAMAGED_TABLE = "Файл ПОВРЕЖДЕН (не удалось восстановить)";
const char* const DAMAGED_TABLE_JOURNAL = "Исходные данные таблицы сохранены в журнале:";
// What stands before the reason a table could not be converted, in a single table's report.
const std::string REASON = "Причина: ";

// A number as it stands in a message or a log line: no blanks.
std::string countText(int n) { return std::string(withoutTrailingBlanks(INT2TXT(n))); }

// Lines separated by CR LF, none after the last.
std::string lines(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        if (&text != &texts.front())
            joined += "\r\n";
        joined += text;
    }
    return joined;
}

// The FileList entry of a tally index; empty for an index outside the list.
std::string tablePath(int index)
{
    return index >= 1 && static_cast<std::size_t>(index) <= jobSettings.fileList.size()
               ? jobSettings.fileList[static_cast<std::size_t>(index - 1)]
               : "";
}

// A tally list's count as far as the list reaches.
int listed(int count, const TallyList& list) { return std::clamp(count, 0, static_cast<int>(list.size())); }

// The note of a tally index; an empty one for an index outside the list.
const TableNote& noteOf(int index)
{
    static const TableNote NONE;
    return index >= 1 && static_cast<std::size_t>(index) <= jobTally.notes.size()
               ? jobTally.notes[static_cast<std::size_t>(index - 1)]
               : NONE;
}

// The first line of a stopped mass job's report, before the number of tables it never started.
const std::string STOPPED_JOB = "Задание остановлено, не обработано файлов:";

const char* const INDEX_FILES = "Индексные файлы таблицы нужно перестроить:";

// The names of the index files, joined.
std::string fileNames(const std::vector<std::string>& paths)
{
    std::string names;
    for (const std::string& path : paths)
        names += (names.empty() ? "" : ", ") + shownName(platform::nameOf(path));
    return names;
}

// The line under a failure's report that says why, when the recoding told.
std::vector<std::string> withReason(std::vector<std::string> texts, int index)
{
    if (const std::string& problem = noteOf(index).problem; !problem.empty())
        texts.push_back(REASON + shownName(problem));
    return texts;
}

void reportSingleFile()
{
    if (jobTally.convertedCount == 1) {
        const std::vector<std::string>& indexes = noteOf(jobTally.convertedList[0]).indexFiles;
        driverState.status = platform::messageBox(
            indexes.empty() ? "Файл отконвертирован"
                            : lines({"Файл отконвертирован", std::string(INDEX_FILES) + " " + fileNames(indexes)}),
            BOX_OK | BOX_ICONINFORMATION);
    } else if (jobTally.damagedCount == 1) {
        const std::string table = tablePath(jobTally.damagedList[0]);
        driverState.status = platform::messageBox(
            lines(withReason(
                {DAMAGED_TABLE, shownName(table), DAMAGED_TABLE_JOURNAL, shownName(journalOfListedTable(table))},
                jobTally.damagedList[0])),
            BOX_OK | BOX_ICONHAND);
    } else if (jobTally.failedCount == 1)
        driverState.status = platform::messageBox(
            lines(withReason({"Файл НЕ отконвертирован", "(отказ от конвертации)"}, jobTally.failedList[0])),
            BOX_OK | BOX_ICONHAND);
    else {
        const std::string& why = jobTally.notNeededCount == 1 ? noteOf(jobTally.notNeededList[0]).whyLeft : "";
        driverState.status = platform::messageBox(why.empty()
                                                      ? "Файл не нуждается в конвертации"
                                                      : lines({"Файл не нуждается в конвертации", "(" + why + ")"}),
                                                  BOX_OK | BOX_ICONEXCLAMATION);
    }
}

void reportMassProcessing()
{
    const std::string converted = "число отконвертированных файлов:" + countText(jobTally.convertedCount);
    const std::string notNeeded = "число файлов не нуждающихся в конвертации:" + countText(jobTally.notNeededCount);
    // The counts of a job that did not convert every table; the damaged ones are among the failed.
    std::vector<std::string> counts = {
        converted, notNeeded, "число файлов, которые невозможно отконвертировать:" + countText(jobTally.failedCount)};
    if (jobTally.damagedCount > 0)
        counts.push_back("из них ПОВРЕЖДЕНЫ (не удалось восстановить):" + countText(jobTally.damagedCount));
    const auto report = [&](std::string first, const std::vector<std::string>& shown, unsigned icon) {
        std::vector<std::string> texts = {std::move(first)};
        texts.insert(texts.end(), shown.begin(), shown.end());
        texts.insert(texts.end(), {"", LOG_QUESTION});
        driverState.status = platform::messageBox(lines(texts), BOX_YESNO | icon);
    };
    if (jobTally.notReachedCount > 0)
        report(STOPPED_JOB + countText(jobTally.notReachedCount), counts,
               jobTally.failedCount > 0 ? BOX_ICONHAND : BOX_ICONEXCLAMATION);
    else if (jobTally.convertedCount == jobSettings.fileCount)
        report("Задание выполнено", {converted}, BOX_ICONINFORMATION);
    else if (jobTally.failedCount > 0)
        report("Задание выполнено с ошибками", counts, BOX_ICONHAND);
    else
        report("Задание выполнено частично", {converted, notNeeded}, BOX_ICONEXCLAMATION);
}

// The error report that ends the program: the work log could not be written.
bool stopOnLogFailure(const std::string& path, const std::string& reason)
{
    driverState.status =
        platform::messageBox(lines({"Не удалось записать протокол работы", path, reason}), BOX_OK | BOX_ICONHAND);
    platform::shell().stop(1);
    return false;
}

// The log is on disk but no editor showed it: where it is, and which editors were looked for.
void noEditorNotice(const std::string& path)
{
    std::string editors;
    for (const std::string& editor : platform::workLogEditors())
        editors += (editors.empty() ? "" : ", ") + editor;
    platform::messageBox(lines({"Протокол работы записан в файл:", path, "",
                                "Показать его не удалось: текстовый редактор не найден или не запускается.",
                                "Искали: " + editors + "."}),
                         BOX_OK | BOX_ICONEXCLAMATION);
}

// Writes the work log into the home folder and waits for a text editor showing it.
bool showWorkLog()
{
    const std::optional<std::string> path = platform::workLogPath();
    if (!path)
        return stopOnLogFailure(LOG_FILE_NAME, "Не найдена домашняя папка пользователя");
    if (!WRITEWORKLOG(*path))
        return stopOnLogFailure(*path, platform::textFiles().lastError());
    driverState.status = platform::runProgramAndWait(platform::workLogEditors(), *path);
    if (driverState.status == -1)
        noEditorNotice(*path);
    return true;
}

}  // namespace

bool JOBREPORT()
{
    if (jobSettings.mode == ProcessingMode::SingleFile) {
        reportSingleFile();
        return true;
    }
    reportMassProcessing();
    return driverState.status != platform::ANSWER_YES || showWorkLog();
}

bool WRITEWORKLOG(const std::string& path, platform::TextFileOutput& log)
{
    // The lines that follow a table's line in its section.
    enum class After { Nothing, Mended, WhyLeft, Problem, Journal, IndexFiles };
    TallyList indexedList;  // converted tables with index files
    for (int k = 0; k < listed(jobTally.convertedCount, jobTally.convertedList); ++k) {
        if (!noteOf(jobTally.convertedList[static_cast<std::size_t>(k)]).indexFiles.empty())
            indexedList.push_back(jobTally.convertedList[static_cast<std::size_t>(k)]);
    }
    const struct {
        const char* header;
        int count;
        const TallyList& list;
        After after;
        bool always;  // written even with no table in it
    } sections[] = {
        {"======= Число отконвертированных файлов:", jobTally.convertedCount, jobTally.convertedList, After::Mended,
         true},
        {"======= Число файлов не нуждающихся в конвертации:", jobTally.notNeededCount, jobTally.notNeededList,
         After::WhyLeft, true},
        {"======= Число файлов, которые невозможно отконвертировать:", jobTally.failedCount, jobTally.failedList,
         After::Problem, true},
        {"======= Файлы ПОВРЕЖДЕНЫ (не удалось восстановить):", jobTally.damagedCount, jobTally.damagedList,
         After::Journal, false},
        {"======= Таблицы, индексные файлы которых нужно перестроить:", static_cast<int>(indexedList.size()),
         indexedList, After::IndexFiles, false},
        {"======= Число файлов, до которых не дошло остановленное задание:", jobTally.notReachedCount,
         jobTally.notReachedList, After::Nothing, false},
    };
    const std::string_view separator = " ";
    if (!log.create(path))
        return false;
    bool written = true;
    const auto write = [&](const std::string& line) { written = written && log.writeLine(line); };
    // A reason in the form of the lines under a path.
    const auto writeReason = [&](const std::string& reason) {
        if (!reason.empty())
            write("    (" + shownName(reason) + ")");
    };
    for (const auto& section : sections) {
        if (!section.always && section.count <= 0)
            continue;
        write(section.header + countText(section.count));
        if (section.count > 0) {
            write(std::string(separator));
            for (int k = 0; k < listed(section.count, section.list); ++k) {
                const int index = section.list[static_cast<std::size_t>(k)];
                const std::string table = tablePath(index);
                write(shownName(table));
                switch (section.after) {
                case After::Nothing:
                    break;
                case After::Mended:
                    writeReason(noteOf(index).mended);
                    break;
                case After::WhyLeft:
                    writeReason(noteOf(index).whyLeft);
                    break;
                case After::Problem:
                    writeReason(noteOf(index).problem);
                    break;
                case After::Journal:
                    write(std::string(DAMAGED_TABLE_JOURNAL) + ' ' + shownName(journalOfListedTable(table)));
                    break;
                case After::IndexFiles:
                    for (const std::string& file : noteOf(index).indexFiles)
                        write("    " + shownName(file));
                    break;
                }
            }
        }
        write(std::string(separator));
    }
    // Closed in any case: after a failed write the file is dropped and the write's reason kept.
    return log.close() && written;
}
