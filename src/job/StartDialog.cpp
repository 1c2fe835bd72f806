/*
 * Lets the user set up a job in a modal dialog and leaves the choice in the shared job settings.
 * The click callbacks write mode, file count and file list there while the dialog is open; the
 * direction is read from its radio button only once the run button closes it. A single file goes
 * straight into the list, while a folder is handed to the recursive table search, which fills list
 * and count itself.
 */
#include "job/StartDialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "job/FindFile.h"
#include "job/JobSettings.h"
#include "job/Int2Txt.h"
#include "job/TableSearch.h"
#include "text/Text.h"
#include "platform/Paths.h"

namespace {

const std::string SEARCH_FAILED = "Формирование списка файлов для конвертации завершено аварийно";
// Under it, when the folder holds more tables than the list.
const std::string LIST_FULL = "В папке больше " + std::to_string(FILE_LIST_BOUND)
                              + " таблиц: выберите папку, в которой их меньше, или воспользуйтесь quorvex-cli";

}  // namespace

void STARTDIALOG(int& status)
{
    platform::DialogService& dialog = platform::dialog();
    if (!dialog.build(START_DIALOG_TEMPLATE))
        return;
    // Only the count is cleared: direction and mode keep their values, so the radio buttons below
    // show the settings as they stand.
    jobSettings.fileCount = 0;
    char countText[16];
    std::snprintf(countText, sizeof countText, "%5d", jobSettings.fileCount);
    dialog.onClick(ID_PICK_OBJECT, S_BUTTON_FIND);
    dialog.setText(ID_PATH, "");
    dialog.setText(ID_FILE_COUNT, countText);
    dialog.setRadio(ID_WINDOWS_TO_DOS, jobSettings.direction == RecodeDirection::WindowsToDos);
    dialog.setRadio(ID_DOS_TO_WINDOWS, jobSettings.direction == RecodeDirection::DosToWindows);
    dialog.setRadio(ID_SINGLE_FILE, jobSettings.mode == ProcessingMode::SingleFile);
    dialog.setRadio(ID_MASS_PROCESSING, jobSettings.mode == ProcessingMode::MassProcessing);
    dialog.onClick(ID_SINGLE_FILE, S_BUTTON_FILEORPATH);
    dialog.onClick(ID_MASS_PROCESSING, S_BUTTON_FILEORPATH);
    // Mode needs no reading here because its callback has already stored it. Any other result
    // leaves the direction unchanged.
    if (dialog.runModal() == ID_RUN) {
        jobSettings.direction = dialog.radio(ID_WINDOWS_TO_DOS) ? RecodeDirection::WindowsToDos
                                                                : RecodeDirection::DosToWindows;
        status = 0;
        return;
    }
    status = 1;
}

void S_BUTTON_FILEORPATH(platform::DialogService& dialog, int, int)
{
    jobSettings.mode = dialog.radio(ID_MASS_PROCESSING) ? ProcessingMode::MassProcessing : ProcessingMode::SingleFile;
    // A choice made in one mode does not carry over to the other; zeroing the count drops it,
    // though the list entries stay.
    jobSettings.fileCount = 0;
    dialog.setText(ID_PATH, "");
    dialog.setText(ID_FILE_COUNT, "0");
}

void S_BUTTON_FIND(platform::DialogService& dialog, int, int callbackType)
{
    if (callbackType != platform::CALLBACK_CLICK)
        return;
    std::string chosenFolder;
    std::string chosenName;
    if (jobSettings.mode == ProcessingMode::MassProcessing) {
        // Backing out of the picker keeps the earlier choice and its count.
        if (!FINDFILE(platform::currentFolder(), 0, "*.*", "", "", "Поиск папки, содержащей dbf файлы", chosenFolder,
                      chosenName))
            return;
        // A path without any separator names no folder, and must not turn into a search of the root.
        const std::optional<std::string> folder = platform::searchFolderOf(chosenFolder);
        if (folder && FINDTABLES(*folder)) {
            dialog.setText(ID_PATH, chosenFolder);
            dialog.setText(ID_FILE_COUNT, std::string(withoutTrailingBlanks(INT2TXT(jobSettings.fileCount))));
            return;
        }
        // A search ended by a stop request gets no message, but its result is dropped all the
        // same.
        if (searchStop.end != SearchEnd::Stopped)
            platform::messageBox(
                searchStop.end == SearchEnd::ListFull ? SEARCH_FAILED + "\r\n" + LIST_FULL : SEARCH_FAILED,
                platform::BOX_OK | platform::BOX_ICONEXCLAMATION);
        // A failed search can leave a partial list: if a folder cannot be entered after 5 tables
        // were found, the count is still 5.
        jobSettings.fileCount = 0;
        dialog.setText(ID_PATH, chosenFolder);
        dialog.setText(ID_FILE_COUNT, "0");
        return;
    }
    if (!FINDFILE(platform::currentFolder(), 2, "*.dbf", "Файл dBF", "", "Поиск файла DBF", chosenFolder, chosenName))
        return;
    jobSettings.fileCount = 1;
    dialog.setText(ID_FILE_COUNT, "1");
    // The two parts are joined as they are, so the folder has to end in its separator.
    jobSettings.fileList[0] = chosenFolder + chosenName;
    dialog.setText(ID_PATH, jobSettings.fileList[0]);
}
