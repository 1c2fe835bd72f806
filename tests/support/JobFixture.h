// Shared ground for the job-control tests: a scratch folder that is HOME, a PATH of our own,
// a stand-in text editor, the work log's place cleared, and the program-wide state reset for
// every test.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ScopedState.h"
#include "ScriptedPlatform.h"
#include "StandInEditor.h"
#include "TempFolder.h"

class JobFixture : public ::testing::Test {
protected:
    JobFixture();
    ~JobFixture() override;

    // The work log's place: in the scratch HOME on POSIX, "C:\__Quorvex.txt" on Windows.
    std::filesystem::path logPath() const { return log; }
    // An editor of that name in the scratch PATH folder, recording into editorRecord.
    void installEditorOnPath(const std::string& name, int exitStatus = 0);
    // Puts the path on the FileList at the next position and counts it.
    void listFile(const std::string& path);

    TempFolder scratch;
    std::filesystem::path home;
    std::filesystem::path bin;
    std::filesystem::path editorRecord;
    ScopedEnvironment homeVariable;
    ScopedEnvironment pathVariable;
    std::filesystem::path log;
    ScriptedPlatform platform;
};
