/*
 * Supplies a small table with CP866 town names and a check that a file now holds them in CP1251.
 * ThreeTownTables writes that table three times, keeps the bytes of each file as written, and can
 * enter the files as a mass job in the global settings. Its untouched check compares a file with
 * those kept bytes.
 */
#include "TownTables.h"

#include <filesystem>

#include "FileBytes.h"
#include "job/JobSettings.h"

namespace {

const char* const MOSCOW_866 = "\x8C\xAE\xE1\xAA\xA2\xA0";
const char* const MOSCOW_1251 = "\xCC\xEE\xF1\xEA\xE2\xE0";
const char* const PETERSBURG_866 = "\x91\xA0\xAD\xAA\xE2-\x8F\xA5\xE2\xA5\xE0\xA1\xE3\xE0\xA3";
const char* const PETERSBURG_1251 = "\xD1\xE0\xED\xEA\xF2-\xCF\xE5\xF2\xE5\xF0\xE1\xF3\xF0\xE3";

}  // namespace

TableLayout townsInDos()
{
    TableLayout table;
    table.fields = {{"TOWN", 'C', 16}, {"PEOPLE", 'N', 8}, {"FOUNDED", 'D', 8}};
    // The leading blank right-aligns the seven-digit number in its field of eight.
    table.rows = {{{MOSCOW_866, "12655050", "11470101"}}, {{PETERSBURG_866, " 5601911", "17030527"}}};
    return table;
}

bool holdsTownsInWindows(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    return bytes.find(MOSCOW_1251) != std::string::npos && bytes.find(PETERSBURG_1251) != std::string::npos
           && bytes.find(MOSCOW_866) == std::string::npos;
}

ThreeTownTables::ThreeTownTables()
{
    // The subfolder must exist before the tables are written into it.
    std::filesystem::create_directory(pathOf(scratch.path("maps")));
    for (const char* name : {"maps/a.dbf", "maps/b.dbf", "maps/c.dbf"})
        paths.push_back(scratch.write(name, townsInDos()));
    for (const std::string& path : paths)
        before.push_back(fileBytes(path));
}

void ThreeTownTables::asTheJob() const
{
    // The settings are global, so values from an earlier job are cleared first.
    resetJobSettings();
    jobSettings.mode = ProcessingMode::MassProcessing;
    jobSettings.fileCount = static_cast<int>(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        jobSettings.fileList[i] = paths[i];
}

bool ThreeTownTables::untouched(std::size_t i) const { return fileBytes(paths[i]) == before[i]; }
