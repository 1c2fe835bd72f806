// Shared ground for the job-control tests: a scratch folder that is HOME, a PATH of our own,
// a stand-in text editor, small tables, and the program-wide state reset for every test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ScriptedPlatform.h"

// A unique folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or, with nothing, unsets) an environment variable and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Changes into the folder and back.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// A dBASE III table with one field of the given type and width and one record holding value.
std::string oneRecordTable(char type, int width, const std::string& value);

// A shell script that stands in for a text editor: it writes its argument count, its
// arguments, and whether its first argument names an existing file into recordFile, one a
// line, then exits with exitStatus.
void installEditor(const std::filesystem::path& file, const std::filesystem::path& recordFile, int exitStatus);

class JobFixture : public ::testing::Test {
protected:
    JobFixture();

    // The work log's place in the scratch HOME.
    std::filesystem::path logPath() const { return home / "__Quorvex.txt"; }
    // An editor of that name in the scratch PATH folder, recording into editorRecord.
    void installEditorOnPath(const std::string& name, int exitStatus = 0);
    // Writes the bytes into the scratch folder under that name; the file's path.
    std::string tableFile(const std::string& name, const std::string& bytes) const;
    // Puts the path on the FileList at the next position and counts it.
    void listFile(const std::string& path);

    TempFolder scratch;
    std::filesystem::path home;
    std::filesystem::path bin;
    std::filesystem::path editorRecord;
    ScopedEnvironment homeVariable;
    ScopedEnvironment pathVariable;
    ScriptedPlatform platform;
};
