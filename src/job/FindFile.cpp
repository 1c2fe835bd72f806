#include "job/FindFile.h"

#include "text/Text.h"
#include "platform/Paths.h"
#include "platform/UserInterface.h"

namespace {

constexpr int PICK_FOLDER = 0;

// What the file-name box holds at the start of a folder pick.
constexpr const char* NO_FILE_NEEDED = "Файл задавать не нужно";
constexpr const char* FOLDER_FILTER = "ПОИСК ПАПКИ";

std::string trimmed(const std::string& text) { return std::string(withoutTrailingBlanks(text)); }

platform::OpenFileRequest requestFor(const std::string& initialFolder, int mode, const std::string& pattern,
                                     const std::string& description, const std::string& defaultExtension,
                                     const std::string& title)
{
    platform::OpenFileRequest request;
    request.title = trimmed(title);
    request.initialFolder = trimmed(initialFolder);
    request.filterPattern = trimmed(pattern);
    if (mode == PICK_FOLDER) {
        request.initialName = NO_FILE_NEEDED;
        request.filterDescription = FOLDER_FILTER;
        request.flags = platform::PICK_PATHMUSTEXIST;
    } else {
        request.filterDescription = trimmed(description);
        request.flags = platform::PICK_FILEMUSTEXIST;
        request.defaultExtension = trimmed(defaultExtension);
    }
    return request;
}

}  // namespace

bool FINDFILE(const std::string& initialFolder, int mode, const std::string& pattern, const std::string& description,
              const std::string& defaultExtension, const std::string& title, std::string& chosenFolder,
              std::string& chosenName)
{
    const std::optional<std::string> path =
        platform::openFileDialog().pick(requestFor(initialFolder, mode, pattern, description, defaultExtension, title));
    if (!path) {
        chosenFolder.clear();
        chosenName.clear();
        return false;
    }
    // The folder keeps its closing separator; without any it is empty and the name is the whole path.
    chosenFolder = platform::folderOf(*path);
    chosenName = platform::nameOf(*path);
    return true;
}
