// A unique temporary folder for one test, removed with everything in it.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "TableBuilder.h"

// The time of last change that TempFolder::write gives a file.
constexpr timespec WRITTEN_AT{946684800, 0};

class TempFolder {
public:
    // A new, empty folder (mode 0700) under the base folder.
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());
    // Gives every folder in it its owner's access back, so that what a test made unreadable or
    // read-only goes too, then removes it.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a closing separator.
    const std::string& path() const { return path_; }
    // The full path of a path relative to the folder ("/" between its names), in the system's
    // spelling.
    std::string path(const std::string& relative) const;

    // Writes the file and dates it back to WRITTEN_AT, so that any later write shows in its time
    // of change; its full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const TableLayout& table) const
    {
        return write(name, tableBytes(table));
    }

private:
    std::string path_;
};
