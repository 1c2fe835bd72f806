#include "JobFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "JobSettings.h"
#include "Quorvex.h"

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quorvex-job-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
        if (!entry.is_symlink(ignored) && entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
{
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const fs::path& folder) : previous_(fs::current_path())
{
    fs::current_path(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string oneRecordTable(char type, int width, const std::string& value)
{
    const int headerLength = 32 + 32 + 1;
    const int recordLength = 1 + width;
    std::string table(32, '\0');
    table[0] = 0x03;
    table[1] = 95;
    table[2] = 7;
    table[3] = 26;
    table[4] = 1;  // one record
    table[8] = static_cast<char>(headerLength);
    table[10] = static_cast<char>(recordLength);
    std::string field(32, '\0');
    field.replace(0, 5, "VALUE");
    field[11] = type;
    field[16] = static_cast<char>(width);
    table += field;
    table += '\x0D';
    std::string record = value;
    record.resize(static_cast<std::size_t>(width), ' ');
    table += ' ' + record;
    table += '\x1A';
    return table;
}

void installEditor(const fs::path& file, const fs::path& recordFile, int exitStatus)
{
    std::ostringstream script;
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\" \"$@\"; if [ -f \"$1\" ]; then echo exists; else echo missing; fi; } > '"
           << recordFile.string() << "'\n"
           << "exit " << exitStatus << "\n";
    writeFile(file, script.str());
    fs::permissions(file, fs::perms::owner_all);
}

JobFixture::JobFixture()
    : home(scratch.path() / "home"),
      bin(scratch.path() / "bin"),
      editorRecord(scratch.path() / "editor-record"),
      homeVariable("HOME", home.string()),
      pathVariable("PATH", bin.string())
{
    fs::create_directory(home);
    fs::create_directory(bin);
    jobSettings = JobSettings {};
    jobTally = JobTally {};
    driverState = DriverState {};
}

void JobFixture::installEditorOnPath(const std::string& name, int exitStatus)
{
    installEditor(bin / name, editorRecord, exitStatus);
}

void JobFixture::listFile(const std::string& path) { jobSettings.fileList[jobSettings.fileCount++] = path; }

std::string JobFixture::tableFile(const std::string& name, const std::string& bytes) const
{
    const fs::path path = scratch.path() / name;
    writeFile(path, bytes);
    return path.string();
}
