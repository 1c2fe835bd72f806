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
    // A folder under the root with one table more than the start dialog's list holds (empty
    // files: the list is refused before any is read).
    std::filesystem::path overTheBound() const;

private:
    std::string dosTable_;
    std::string windowsTable_;
};

// Tables enough that a job over them runs on for seconds after its progress window has come up
// (each table takes its journal and syncs): a stop asked for then leaves tables to go. All hold
// the same table in CP866.
class LongJobTables {
public:
    static constexpr int COUNT = 400;
    // In folder Много under the root.
    explicit LongJobTables(const std::filesystem::path& root);
    LongJobTables(const LongJobTables&) = delete;
    LongJobTables& operator=(const LongJobTables&) = delete;

    std::filesystem::path folder;

    // How many of the tables are recoded; every other must be as it was.
    int recoded() const;

private:
    std::filesystem::path table(int number) const;

    std::string dosTable_;
    std::string windowsTable_;
};

}  // namespace gui_test
