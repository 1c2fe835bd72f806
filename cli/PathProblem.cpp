#include "PathProblem.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemReasons.h"

std::string pathProblem(const std::string& path, ProcessingMode mode)
{
    const bool folderWanted = mode == ProcessingMode::MassProcessing;
    // Opening it as a file tells a missing or unreadable name in the system's words.
    const platform::OpenedFile opened = platform::openForReading(path);
    switch (opened.status) {
    case platform::OpenStatus::Opened:
        return folderWanted ? "это файл, а не папка" : "";
    case platform::OpenStatus::Missing: {
        // The system's words follow only where they say more than that it is not there.
        const std::string notFound = folderWanted ? "папка не найдена" : "файл не найден";
        return platform::saysOnlyNotFound(opened.reason) ? notFound : notFound + ": " + opened.reason;
    }
    case platform::OpenStatus::NotRegular:
        break;
    default:
        return (folderWanted ? "папку не удалось открыть: " : "файл не удалось прочитать: ") + opened.reason;
    }
    const std::optional<std::string> real = platform::realPath(path);
    if (!real || platform::nameType(*real) != platform::NameType::Folder)
        return folderWanted ? "это не папка (устройство, канал или сокет)"
                            : "это не обычный файл (устройство, канал или сокет)";
    if (!folderWanted)
        return "это папка, а не файл (папку обрабатывает --mass)";
    if (!platform::namesIn(*real))
        return "папку не удалось прочитать (нет прав на её чтение?)";
    return "";
}
