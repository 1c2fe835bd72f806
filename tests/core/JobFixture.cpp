#include "JobFixture.h"

#include <sstream>

#include "JobSettings.h"
#include "Quorvex.h"

namespace fs = std::filesystem;

void installEditor(const fs::path& file, const fs::path& recordFile, int exitStatus)
{
    std::ostringstream script;
    // The interpreter has an absolute path because PATH holds just the scratch folder. The record
    // path stands in single quotes, so it must not contain one itself.
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\" \"$@\"; if [ -f \"$1\" ]; then echo exists; else echo missing; fi; } > '"
           << recordFile.string() << "'\n"
           << "exit " << exitStatus << "\n";
    writeFile(file, script.str());
    fs::permissions(file, fs::perms::owner_all);
}

JobFixture::JobFixture()
    : home(scratch.path("home")),
      bin(scratch.path("bin")),
      editorRecord(scratch.path("editor-record")),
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
