/*
 * Drives QUORVEX through rounds of dialog, job and report with a scripted dialog and shell, then
 * checks what was shown and how the program stopped. Sessions are queued before the call, one for
 * a showing, and the button a session returns decides whether a job runs or the program leaves.
 * Files picked by a session go through listFile, so the job works on what the script chose. A
 * second session that only looks shows which choices outlived the first round.
 */
#include "JobFixture.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "job/StartDialog.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class Cycle : public JobFixture {
protected:
    // A dialog showing in which the user picks the direction and mode, gets the files listed
    // as a pick would list them, and ends the dialog with the button.
    void queueShowing(int directionButton, int modeButton, std::vector<std::string> files, int endButton)
    {
        // The arguments are captured by value because the session runs inside QUORVEX, after this
        // function has returned.
        platform.dialog.sessions.push_back([=, this](ScriptedDialog& dialog) {
            dialog.click(directionButton);
            dialog.click(modeButton);
            for (const std::string& path : files)
                listFile(path);
            return endButton;
        });
    }

    // A dialog showing that records what the dialog showed, then ends it with the button.
    void queueLook(int endButton)
    {
        platform.dialog.sessions.push_back([this, endButton](ScriptedDialog& dialog) {
            shown = dialog.radios;
            shownCount = dialog.texts[ID_FILE_COUNT];
            return endButton;
        });
    }

    // No test creates this file, so a job over it ends with one failure and needs no table
    // contents.
    std::string missingTable() const { return scratch.path("gone.dbf"); }

    std::map<int, bool> shown;
    std::string shownCount;
};

TEST_F(Cycle, StartUpShrinksTheFrameAndLeavingEndsTheProgramSilently)
{
    EXPECT_TRUE(INITIALSETTINGS());
    QUORVEX();

    ASSERT_EQ(platform.shell.placements.size(), 1u);
    const PlacementRequest& placement = platform.shell.placements[0];
    EXPECT_EQ(placement.kind, 4);
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 0);
    EXPECT_EQ(placement.height, 0);
    EXPECT_EQ(placement.width, 0);
    EXPECT_EQ(platform.shell.exitBehaviours, std::vector<int>({EXIT_CLOSE_AT_ONCE}));
    EXPECT_EQ(platform.dialog.builds, 1);
    EXPECT_EQ(platform.dialog.lastTemplate, START_DIALOG_TEMPLATE);
    EXPECT_TRUE(platform.shell.messages.empty());
    EXPECT_EQ(platform.shell.stopCount, 1);
    EXPECT_EQ(platform.shell.exitStatus, 0);
    EXPECT_FALSE(fs::exists(logPath()));
}

TEST_F(Cycle, AJobWithoutFilesShowsTheNoticeAndKeepsTheUsersChoices)
{
    // Run with an empty list gives only the notice, and the second showing must still hold both
    // picks. The next test makes the same picks with one file and finds them reset.
    queueShowing(ID_WINDOWS_TO_DOS, ID_MASS_PROCESSING, {}, ID_RUN);
    queueLook(ID_LEAVE);

    QUORVEX();

    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.messages[0].text, "Задание НЕ выполнено (нет файлов для перекодировки)");
    EXPECT_EQ(platform.shell.messages[0].title, "Quorvex");
    EXPECT_EQ(platform.shell.messages[0].style, BOX_OK | BOX_ICONINFORMATION | BOX_TASKMODAL);
    EXPECT_TRUE(shown[ID_WINDOWS_TO_DOS]);
    EXPECT_FALSE(shown[ID_DOS_TO_WINDOWS]);
    EXPECT_TRUE(shown[ID_MASS_PROCESSING]);
    EXPECT_FALSE(shown[ID_SINGLE_FILE]);
    EXPECT_EQ(platform.shell.stopCount, 1);
    EXPECT_EQ(platform.shell.exitStatus, 0);
}

TEST_F(Cycle, AfterAJobTheDialogComesBackReset)
{
    queueShowing(ID_WINDOWS_TO_DOS, ID_MASS_PROCESSING, {missingTable()}, ID_RUN);
    queueLook(ID_LEAVE);

    QUORVEX();

    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.messages[0].style, BOX_YESNO | BOX_ICONHAND | BOX_TASKMODAL);
    // The tally of the finished job is still there, although the dialog's choices and file count
    // are back at their start.
    EXPECT_EQ(jobTally.failedCount, 1);
    EXPECT_FALSE(shown[ID_WINDOWS_TO_DOS]);
    EXPECT_TRUE(shown[ID_DOS_TO_WINDOWS]);
    EXPECT_FALSE(shown[ID_MASS_PROCESSING]);
    EXPECT_TRUE(shown[ID_SINGLE_FILE]);
    EXPECT_EQ(shownCount, "    0");
    EXPECT_EQ(platform.dialog.builds, 2);
    EXPECT_EQ(platform.shell.exitStatus, 0);
}

TEST_F(Cycle, ADialogThatCannotBeBuiltEndsTheProgramAsLeavingDoes)
{
    // The editor's status 0 is the last word before the dialog fails to build.
    installEditorOnPath(::platform::workLogEditors().front(), 0);
    // The flag is cleared while the first dialog is open, so that showing still completes and its
    // job runs; only the second build fails. That gives two builds but one message, as the failed
    // build adds no box of its own.
    platform.dialog.sessions.push_back([this](ScriptedDialog& dialog) {
        dialog.click(ID_MASS_PROCESSING);
        listFile(missingTable());
        dialog.buildSucceeds = false;
        return ID_RUN;
    });
    platform.shell.answers = {ANSWER_YES};

    QUORVEX();

    EXPECT_TRUE(fs::exists(editorRecord));
    EXPECT_EQ(platform.dialog.builds, 2);
    EXPECT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.stopCount, 1);
    EXPECT_EQ(platform.shell.exitStatus, 0);
}

TEST_F(Cycle, AWorkLogThatCannotBeWrittenEndsTheCycle)
{
    // A folder in the log's place makes writing fail once the user has answered Yes.
    fs::create_directory(logPath());
    queueShowing(ID_DOS_TO_WINDOWS, ID_MASS_PROCESSING, {missingTable()}, ID_RUN);
    queueLook(ID_LEAVE);
    platform.shell.answers = {ANSWER_YES};

    QUORVEX();

    // The queued look is never reached, because the failed log stops the program with status 1
    // before a second build. The two boxes are the question and the error report.
    EXPECT_EQ(platform.dialog.builds, 1);
    ASSERT_EQ(platform.shell.messages.size(), 2u);
    EXPECT_EQ(platform.shell.messages[1].style, BOX_OK | BOX_ICONHAND | BOX_TASKMODAL);
    EXPECT_EQ(platform.shell.stopCount, 1);
    EXPECT_EQ(platform.shell.exitStatus, 1);
}

}  // namespace
