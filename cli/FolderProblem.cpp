#include "FolderProblem.h"

#include "platform/Files.h"
#include "platform/Folders.h"

std::string folderProblem(const std::string& folder)
{
    // Opening it as a file tells a missing name in the system's words, and a file from the rest.
    const platform::OpenedFile opened = platform::openForReading(folder);
    switch (opened.status) {
    case platform::OpenStatus::Opened:
        return "это файл, а не папка";
    case platform::OpenStatus::Missing:
        return "папка не найдена: " + opened.reason;
    case platform::OpenStatus::NotRegular:
        break;
    default:
        return "папку не удалось открыть: " + opened.reason;
    }
    const std::optional<std::string> real = platform::realPath(folder);
    if (!real || platform::nameType(*real) != platform::NameType::Folder)
        return "это не папка (устройство, канал или сокет)";
    if (!platform::namesIn(*real))
        return "папку не удалось прочитать (нет прав на её чтение?)";
    return "";
}
