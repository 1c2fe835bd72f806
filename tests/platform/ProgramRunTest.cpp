#include <csignal>
#include <pthread.h>
#include <sstream>

#include "JobFixture.h"
#include "platform/WorkLog.h"

namespace fs = std::filesystem;

namespace {

class ProgramRun : public JobFixture {};

// Whether bit `signal` is set in the hexadecimal signal mask of /proc/<pid>/status.
bool maskHas(const std::string& hexMask, int signal)
{
    // Signals are numbered from 1, so signal n sits at bit n - 1: for signal 10, the mask "200"
    // shifted right by 9 leaves 1.
    return ((std::stoull(hexMask, nullptr, 16) >> (signal - 1)) & 1) != 0;
}

TEST_F(ProgramRun, ThePathEntriesAreSearchedInOrderForAnExecutableFile)
{
    const fs::path first = scratch.path("first");
    const fs::path second = scratch.path("second");
    fs::create_directories(first / "viewer");  // a folder of that name is no program
    fs::create_directory(second);
    writeFile(first / "other", "not executable");
    installEditor(second / "other", editorRecord, 4);
    installEditor(second / "viewer", editorRecord, 5);
    const ScopedEnvironment path("PATH", first.string() + ":" + second.string());

    // "other" passes over the non-executable file in first and runs from second; 4 rather than 5
    // shows that the earlier name in the list wins.
    EXPECT_EQ(platform::runProgramAndWait({"absent", "other", "viewer"}, "/x"), 4);
    EXPECT_EQ(platform::runProgramAndWait({"viewer"}, "/x"), 5);
    EXPECT_EQ(platform::runProgramAndWait({"absent"}, "/x"), -1);
    EXPECT_EQ(platform::runProgramAndWait({"second/viewer"}, "/x"), -1);
}

TEST_F(ProgramRun, AProgramEndedByASignalGivesMinusOne)
{
    // $$ is the script's own process ID, so the shell kills itself and leaves no exit status.
    writeFile(bin / "killed", "#!/bin/sh\nkill -9 $$\n");
    fs::permissions(bin / "killed", fs::perms::owner_all);

    EXPECT_EQ(platform::runProgramAndWait({"killed"}, "/x"), -1);
}

TEST_F(ProgramRun, TheProgramStartsWithNoSignalBlockedOrIgnored)
{
    const fs::path record = scratch.path("signals");
    writeFile(bin / "probe",
              "#!/bin/sh\nwhile read -r name mask; do case \"$name\" in SigBlk:|SigIgn:) echo $mask;; "
              "esac; done < /proc/$$/status > '"
                  + record.string() + "'\n");
    fs::permissions(bin / "probe", fs::perms::owner_all);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previousMask;
    // A blocked mask and ignored signals are inherited through fork and exec, so the probe would
    // show both unless the launch resets them.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    const auto previousHandler = std::signal(SIGUSR2, SIG_IGN);

    const int status = platform::runProgramAndWait({"probe"}, "/x");

    // Restored before the first ASSERT, which would leave the test on failure.
    std::signal(SIGUSR2, previousHandler);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ASSERT_EQ(status, 0);
    std::istringstream masks(fileBytes(record));
    std::string blockedMask;
    std::string ignoredMask;
    masks >> blockedMask >> ignoredMask;
    // An empty mask would make std::stoull throw in maskHas.
    ASSERT_FALSE(ignoredMask.empty());
    EXPECT_FALSE(maskHas(blockedMask, SIGUSR1)) << blockedMask;
    EXPECT_FALSE(maskHas(ignoredMask, SIGUSR2)) << ignoredMask;
}

}  // namespace
