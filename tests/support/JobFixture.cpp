/*
 * Gives each job-control test its own HOME and PATH, then removes an old work log and puts the
 * global settings, tally and driver state back to their defaults.
 */
#include "JobFixture.h"

#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "platform/WorkLog.h"

namespace fs = std::filesystem;

JobFixture::JobFixture()
    : home(scratch.path("home")),
      bin(scratch.path("bin")),
      editorRecord(scratch.path("editor-record")),
      homeVariable("HOME", home.string()),
      pathVariable("PATH", bin.string())
{
    fs::create_directory(home);
    fs::create_directory(bin);
    // Asked for only after homeVariable is set, as the place can depend on HOME. The leading :: is
    // needed because the member platform hides the namespace.
    log = pathOf(::platform::workLogPath().value_or(""));
    fs::remove_all(log);
    jobSettings = JobSettings{};
    jobTally = JobTally{};
    driverState = DriverState{};
}

JobFixture::~JobFixture()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(log, ignored);
}

void JobFixture::installEditorOnPath(const std::string& name, int exitStatus)
{
    installEditor(bin / name, editorRecord, exitStatus);
}

void JobFixture::listFile(const std::string& path) { jobSettings.fileList[jobSettings.fileCount++] = path; }
