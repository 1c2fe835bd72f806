// The tables of the desktop test, in a fresh folder of their own, and what the jobs must leave.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace gui_test {

// The text in the code page, as the system writes it (exactly: a character it cannot write fails).
std::string encoded(const std::wstring& text, UINT codePage);
std::string readFile(const std::filesystem::path& path);

class JobTables {
public:
    // Folder Один holds one.dbf; folder Карты holds a.dbf and, in old\, the read-only B.DBF.
    // All three hold the same table in CP866.
    JobTables();
    ~JobTables();
    JobTables(const JobTables&) = delete;
    JobTables& operator=(const JobTables&) = delete;

    std::filesystem::path root, single, mass, converted, readOnly;

    // The table holds the same bytes in CP1251, but for the date of the last change (header
    // bytes 1 to 3).
    void expectRecoded(const std::filesystem::path& table) const;
    void expectUntouched(const std::filesystem::path& table) const;
    // The work log of the mass job, in Windows-1251.
    std::string workLog() const;

private:
    std::string dosTable_;
    std::string windowsTable_;
};

}  // namespace gui_test
