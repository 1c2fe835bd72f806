#include "StartDialog.h"

#include <array>
#include <cstdio>

#include "FindFile.h"
#include "JobSettings.h"
#include "Quorvex.h"
#include "Text.h"

namespace {

// Every letter case of ".dbf": the search compares extensions exactly.
const std::array<std::string, 8> DBF_EXTENSIONS = {".dbf", ".Dbf", ".dBf", ".dbF", ".DBf", ".dBF", ".DbF", ".DBF"};

// The folder a pick starts in: the current directory with "/" at its end, or "/" alone.
std::string initialFolder()
{
    std::string folder = platform::currentDirectory().value_or("");
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

void STARTDIALOG(int& status)
{
    platform::DialogService& dialog = platform::dialog();
    if (!dialog.build(START_DIALOG_TEMPLATE))
        return;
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
    if (dialog.runModal() == ID_RUN) {
        jobSettings.direction =
            dialog.radio(ID_WINDOWS_TO_DOS) ? RecodeDirection::WindowsToDos : RecodeDirection::DosToWindows;
        status = 0;
        return;
    }
    status = 1;
}

void S_BUTTON_FILEORPATH(platform::DialogService& dialog, int, int)
{
    jobSettings.mode = dialog.radio(ID_MASS_PROCESSING) ? ProcessingMode::MassProcessing : ProcessingMode::SingleFile;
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
        if (!FINDFILE(initialFolder(), 0, "*.*", "", "", "Поиск папки, содержащей dbf файлы", chosenFolder, chosenName))
            return;
        // The chosen folder without its closing "/"; the root folder's is the empty text.
        const std::string searchFolder = chosenFolder.substr(0, chosenFolder.find_last_of('/'));
        jobSettings.fileCount = 0;
        if (FINDFILES(searchFolder, DBF_EXTENSIONS, static_cast<int>(DBF_EXTENSIONS.size()), jobSettings.fileList,
                      jobSettings.fileCount, FILE_LIST_BOUND)) {
            dialog.setText(ID_PATH, chosenFolder);
            dialog.setText(ID_FILE_COUNT, std::string(withoutTrailingBlanks(INT2TXT(jobSettings.fileCount))));
            return;
        }
        platform::messageBox("Формирование списка файлов для конвертации завершено аварийно",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        jobSettings.fileCount = 0;
        dialog.setText(ID_PATH, chosenFolder);
        dialog.setText(ID_FILE_COUNT, "0");
        return;
    }
    if (!FINDFILE(initialFolder(), 2, "*.dbf", "Файл dBF", "", "Поиск файла DBF", chosenFolder, chosenName))
        return;
    jobSettings.fileCount = 1;
    dialog.setText(ID_FILE_COUNT, "1");
    jobSettings.fileList[0] = chosenFolder + chosenName;
    dialog.setText(ID_PATH, jobSettings.fileList[0]);
}

// Placeholder until the folder search lands.
bool FINDFILES(const std::string&, std::span<const std::string>, int, std::span<std::string>, int&, int)
{
    return false;
}
