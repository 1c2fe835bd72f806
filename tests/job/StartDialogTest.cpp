// The start dialog and the object selection, worked as a person would through scripted dialogs.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

#include "FolderTree.h"
#include "job/JobSettings.h"
#include "ScopedState.h"
#include "ScriptedPlatform.h"
#include "job/StartDialog.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace {

// Stands in the place of a file name when a folder is picked. The open-file dialog is given it as
// the initial name, and the tests append it to a folder's path; the part before it is the folder,
// so "maps/" plus this text picks "maps/".
const std::string NO_FILE_NEEDED = "Файл задавать не нужно";

// The pick as the dialog and the job settings hold it.
struct Shown {
    std::vector<std::string> entries;  // the entries the file count covers
    std::string path;                  // control 1044
    std::string count;                 // control 1041
    // Compares all three members, so a test also notices when the dialog's texts and the job
    // settings disagree.
    bool operator==(const Shown&) const = default;
};

// Lets GoogleTest print a readable value when a comparison fails. The quotes make empty texts and
// the leading spaces of a count visible.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    out << "path \"" << shown.path << "\", count \"" << shown.count << "\", entries";
    for (const std::string& entry : shown.entries)
        out << " \"" << entry << '"';
    return out;
}

class StartDialogTest : public ::testing::Test {
protected:
    // The job settings outlive a single test, while GoogleTest builds a new fixture for each one,
    // so resetting here keeps tests independent of their order.
    StartDialogTest() { resetJobSettings(); }

    // One showing: the person does what the actions say, then ends the dialog with endedWith.
    int show(const std::function<void(ScriptedDialog&)>& actions, int endedWith = ID_RUN)
    {
        // The session is queued before STARTDIALOG runs. It captures by value because it can stay
        // in the queue after show() returns, as it does when the dialog cannot be built.
        scripted.dialog.sessions.push_back([actions, endedWith](ScriptedDialog& dialog) {
            actions(dialog);
            return endedWith;
        });
        // Neither of the statuses the dialog gives, 0 and 1, so a result of -7 shows that
        // STARTDIALOG left the argument untouched.
        int status = -7;
        STARTDIALOG(status);
        return status;
    }

    // Joins the two places a pick is kept: the entries come from the job settings, the path and
    // count from the dialog's controls. The file count must not exceed the size of the file list.
    Shown shown()
    {
        return {std::vector<std::string>(jobSettings.fileList.begin(),
                                         jobSettings.fileList.begin() + jobSettings.fileCount),
                scripted.dialog.texts[ID_PATH], scripted.dialog.texts[ID_FILE_COUNT]};
    }

    // Queues the person's pick in the open-file dialog, then clicks the object button.
    void pick(ScriptedDialog& dialog, const std::optional<std::string>& chosen)
    {
        // The answer must be in the queue before the click, because the click carries out the
        // whole pick before it returns. std::nullopt stands for a cancelled dialog.
        scripted.openFileDialog.answers.push_back(chosen);
        dialog.click(ID_PICK_OBJECT);
    }

    FolderTree tree;
    // Declared after the tree and therefore destroyed before it, which matters because some tests
    // make the tree the current directory.
    CurrentDirectoryGuard currentDirectory;
    ScriptedPlatform scripted;
};

TEST_F(StartDialogTest, EachShowingStartsEmptyAndShowsTheSettingsAsTheyStand)
{
    const struct {
        ProcessingMode mode;
        RecodeDirection direction;
        bool windowsToDos, dosToWindows, singleFile, massProcessing;
    } cases[] = {
        {ProcessingMode::SingleFile, RecodeDirection::DosToWindows, false, true, true, false},
        {ProcessingMode::MassProcessing, RecodeDirection::WindowsToDos, true, false, false, true},
    };
    for (const auto& c : cases) {
        jobSettings.mode = c.mode;
        jobSettings.direction = c.direction;
        // A leftover count from an earlier pick; the check for an empty list below proves that
        // opening the dialog drops it.
        jobSettings.fileCount = 3;
        EXPECT_EQ(show([](ScriptedDialog&) {}, ID_LEAVE), 1);
        ScriptedDialog& dialog = scripted.dialog;
        EXPECT_EQ(dialog.lastTemplate, START_DIALOG_TEMPLATE);
        EXPECT_EQ(std::make_tuple(dialog.radios[ID_WINDOWS_TO_DOS], dialog.radios[ID_DOS_TO_WINDOWS],
                                  dialog.radios[ID_SINGLE_FILE], dialog.radios[ID_MASS_PROCESSING]),
                  std::make_tuple(c.windowsToDos, c.dosToWindows, c.singleFile, c.massProcessing));
        // The count is padded to five characters when the dialog opens, whereas mode clicks and
        // picks write it without padding, as the "0" in later tests shows.
        EXPECT_EQ(shown(), (Shown{{}, "", "    0"}));
        // Comparing the whole map also rules out callbacks on other controls. The two mode buttons
        // share one callback, and the direction buttons have none.
        EXPECT_EQ(dialog.callbacks,
                  (std::map<int, platform::ClickCallback>{{ID_PICK_OBJECT, S_BUTTON_FIND},
                                                          {ID_SINGLE_FILE, S_BUTTON_FILEORPATH},
                                                          {ID_MASS_PROCESSING, S_BUTTON_FILEORPATH}}));
    }
    // One build for each of the two showings.
    EXPECT_EQ(scripted.dialog.builds, 2);
}

TEST_F(StartDialogTest, TheButtonThatEndsTheDialogGivesTheStatus)
{
    // A direction click reaches the job settings when the dialog ends with ID_RUN, which gives
    // status 0. Any other ending tried here, including -1, gives status 1 and discards the click:
    // row four clicks Windows to DOS, leaves, and still has DosToWindows.
    const struct {
        RecodeDirection before;
        int clicked;  // 0: no click
        int endedWith;
        int status;
        RecodeDirection after;
    } cases[] = {
        {RecodeDirection::DosToWindows, ID_WINDOWS_TO_DOS, ID_RUN, 0, RecodeDirection::WindowsToDos},
        {RecodeDirection::WindowsToDos, ID_DOS_TO_WINDOWS, ID_RUN, 0, RecodeDirection::DosToWindows},
        {RecodeDirection::WindowsToDos, 0, ID_RUN, 0, RecodeDirection::WindowsToDos},
        {RecodeDirection::DosToWindows, ID_WINDOWS_TO_DOS, ID_LEAVE, 1, RecodeDirection::DosToWindows},
        {RecodeDirection::DosToWindows, ID_WINDOWS_TO_DOS, -1, 1, RecodeDirection::DosToWindows},
    };
    for (const auto& c : cases) {
        jobSettings.direction = c.before;
        const int status = show(
            [&c](ScriptedDialog& dialog) {
                if (c.clicked != 0)
                    dialog.click(c.clicked);
            },
            c.endedWith);
        EXPECT_EQ(status, c.status) << "ended with " << c.endedWith;
        EXPECT_EQ(jobSettings.direction, c.after) << "ended with " << c.endedWith;
    }
}

TEST_F(StartDialogTest, DialogThatCannotBeBuiltLeavesEverythingAsItWas)
{
    scripted.dialog.buildSucceeds = false;
    jobSettings.fileCount = 5;
    // The status keeps its initial -7, so a caller cannot rely on STARTDIALOG to set it when the
    // build fails.
    EXPECT_EQ(show([](ScriptedDialog&) {}), -7);
    // The queued session is still there because the dialog never got as far as running it.
    EXPECT_EQ(scripted.dialog.sessions.size(), 1u);
    // The count is cleared once the dialog has been built, not before, so a failed build loses no
    // earlier pick.
    EXPECT_EQ(jobSettings.fileCount, 5);
    EXPECT_TRUE(scripted.dialog.texts.empty());
}

TEST_F(StartDialogTest, ModeClickDropsThePickEvenOnTheSelectedButton)
{
    const std::string single = tree.file("one/a.DBF");
    tree.file("maps/x.dbf");
    tree.file("maps/sub/Y.DBF");
    // Filled while the dialog is open, after each step, since every later step overwrites the
    // state the earlier one left.
    std::vector<std::tuple<ProcessingMode, Shown>> seen;
    show([&](ScriptedDialog& dialog) {
        pick(dialog, single);
        seen.emplace_back(jobSettings.mode, shown());
        // Single-file mode is already selected here, so the mode does not change, yet the click
        // must still empty the list, the path and the count.
        dialog.click(ID_SINGLE_FILE);
        seen.emplace_back(jobSettings.mode, shown());
        pick(dialog, single);
        dialog.click(ID_MASS_PROCESSING);
        seen.emplace_back(jobSettings.mode, shown());
        pick(dialog, tree.path("maps/" + NO_FILE_NEEDED));
        seen.emplace_back(jobSettings.mode, shown());
    });
    const std::vector<std::tuple<ProcessingMode, Shown>> expected = {
        {ProcessingMode::SingleFile, {{single}, single, "1"}},
        {ProcessingMode::SingleFile, {{}, "", "0"}},
        {ProcessingMode::MassProcessing, {{}, "", "0"}},
        {ProcessingMode::MassProcessing,
         {tree.inListingOrder({"maps/x.dbf", "maps/sub/Y.DBF"}), tree.path("maps/"), "2"}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(StartDialogTest, SingleFilePickListsThatFile)
{
    const std::string table = tree.file("Data/a.DBF");
    // Makes the folder in which the first pick starts predictable: with nothing picked yet, the
    // request names the current directory.
    ASSERT_TRUE(platform::setCurrentDirectory(tree.path()));
    show([&](ScriptedDialog& dialog) { pick(dialog, table); });
    EXPECT_EQ(jobSettings.fileCount, 1);
    EXPECT_EQ(shown(), (Shown{{tree.path("Data/a.DBF")}, table, "1"}));
    ASSERT_EQ(scripted.openFileDialog.requests.size(), 1u);
    EXPECT_EQ(fieldsOf(scripted.openFileDialog.requests.front()),
              fieldsOf({"Поиск файла DBF", "Файл dBF", "*.dbf", platform::pathInFolder(tree.path(), ""), "",
                        platform::PICK_FILEMUSTEXIST, ""}));
    EXPECT_TRUE(scripted.shell.messages.empty());
}

TEST_F(StartDialogTest, FolderPickListsEveryTableOfTheTree)
{
    // The expected list holds x.dbf and sub/Y.DBF: the search enters subfolders, accepts the
    // extension in either case and passes over notes.txt.
    tree.file("maps/x.dbf");
    tree.file("maps/notes.txt");
    tree.file("maps/sub/Y.DBF");
    ASSERT_TRUE(platform::setCurrentDirectory(tree.path()));
    show([&](ScriptedDialog& dialog) {
        dialog.click(ID_MASS_PROCESSING);
        pick(dialog, tree.path("maps/" + NO_FILE_NEEDED));
    });
    EXPECT_EQ(shown(), (Shown{tree.inListingOrder({"maps/x.dbf", "maps/sub/Y.DBF"}), tree.path("maps/"), "2"}));
    ASSERT_EQ(scripted.openFileDialog.requests.size(), 1u);
    // A folder pick asks just for an existing path, unlike the single-file pick, which demands an
    // existing file. The name offered is a placeholder with no file behind it, so the stricter
    // demand would get in the way.
    EXPECT_EQ(
        fieldsOf(scripted.openFileDialog.requests.front()),
        fieldsOf({"Поиск папки, содержащей dbf файлы", "ПОИСК ПАПКИ", "*.*", platform::pathInFolder(tree.path(), ""),
                  NO_FILE_NEEDED, platform::PICK_PATHMUSTEXIST, std::nullopt}));
    EXPECT_TRUE(scripted.shell.messages.empty());
}

TEST_F(StartDialogTest, SameFolderPickedTwiceGivesTheSameListAndTheNextPickStartsThere)
{
    tree.file("maps/x.dbf");
    tree.file("maps/sub/Y.DBF");
    // A second way into the same subfolder. The list must still have two entries, so Y.DBF is not
    // listed again through the link.
    tree.link("maps/again", "sub");
    std::vector<Shown> seen;
    show([&](ScriptedDialog& dialog) {
        dialog.click(ID_MASS_PROCESSING);
        pick(dialog, tree.path("maps/" + NO_FILE_NEEDED));
        seen.push_back(shown());
        pick(dialog, tree.path("maps/" + NO_FILE_NEEDED));
        seen.push_back(shown());
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].entries.size(), 2u);
    // The second pick replaces the list instead of adding to it; otherwise it would hold four
    // entries.
    EXPECT_EQ(seen[1], seen[0]);
    ASSERT_EQ(scripted.openFileDialog.requests.size(), 2u);
    // The folder picked first is where the second dialog opens, in place of the current directory.
    EXPECT_EQ(scripted.openFileDialog.requests[1].initialFolder, tree.path("maps/"));
}

TEST_F(StartDialogTest, CancelledPickKeepsTheEarlierPick)
{
    const std::string table = tree.file("maps/x.dbf");
    // The tree holds a single table, so picking the file and picking its folder must give the same
    // one entry, and one expectation serves both modes.
    for (const bool mass : {false, true}) {
        std::vector<Shown> seen;
        show([&](ScriptedDialog& dialog) {
            dialog.click(mass ? ID_MASS_PROCESSING : ID_SINGLE_FILE);
            pick(dialog, mass ? tree.path("maps/" + NO_FILE_NEEDED) : table);
            seen.push_back(shown());
            pick(dialog, std::nullopt);
            seen.push_back(shown());
        });
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].entries, std::vector<std::string>{table}) << (mass ? "mass" : "single");
        EXPECT_EQ(seen[1], seen[0]) << (mass ? "mass" : "single");
    }
    EXPECT_TRUE(scripted.shell.messages.empty());
}

TEST_F(StartDialogTest, FailedSearchWarnsAndEmptiesTheList)
{
    const std::string failed = "Формирование списка файлов для конвертации завершено аварийно";
    const std::string overTheBound = failed
                                     + "\r\nВ папке больше 2000 таблиц: выберите папку, в которой их меньше, или "
                                       "воспользуйтесь quorvex-cli";
    // The bound itself is accepted; one table more empties the list instead of keeping the first
    // 2000. An existing folder without tables gives a count of 0 and no warning, while a folder
    // that does not exist gives the general warning without the advice about the bound. The chosen
    // path is shown even when the search fails.
    const struct {
        int tables;
        std::string chosen;
        std::string path;
        bool warned;
        std::string count;
        std::string warning;
    } cases[] = {
        {FILE_LIST_BOUND, "maps/", "maps/", false, "2000", ""},
        {FILE_LIST_BOUND + 1, "maps/", "maps/", true, "0", overTheBound},
        {0, "", "", false, "0", ""},
        {0, "missing/", "missing/", true, "0", failed},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so tables made for an earlier one are not counted again.
        const FolderTree maps;
        // Spreads the tables over five subfolders, f0 to f4: table 7 becomes f2/t7.dbf. With 2000
        // tables each subfolder has 400, far below the bound, so the case of 2001 shows that the
        // bound applies to the whole tree and not to one folder.
        for (int i = 0; i < c.tables; ++i)
            maps.file("maps/f" + std::to_string(i % 5) + "/t" + std::to_string(i) + ".dbf");
        // The recorded messages pile up across showings, so a warning from the case before would
        // spoil the count below.
        scripted.shell.messages.clear();
        show([&](ScriptedDialog& dialog) {
            dialog.click(ID_MASS_PROCESSING);
            pick(dialog, maps.path(c.chosen + NO_FILE_NEEDED));
        });
        const Shown now = shown();
        EXPECT_EQ(now.path, maps.path(c.path)) << c.tables;
        EXPECT_EQ(now.count, c.count) << c.tables;
        EXPECT_EQ(now.entries.size(), c.warned ? 0u : static_cast<std::size_t>(c.tables));
        ASSERT_EQ(scripted.shell.messages.size(), c.warned ? 1u : 0u) << c.tables;
        if (c.warned) {
            const RecordedMessage& message = scripted.shell.messages.front();
            EXPECT_EQ(message.text, c.warning) << c.tables;
            EXPECT_EQ(message.title, "Quorvex");
            EXPECT_EQ(message.style, platform::BOX_OK | platform::BOX_ICONEXCLAMATION | platform::BOX_TASKMODAL);
        }
    }
}

TEST_F(StartDialogTest, PathWithoutAnyFolderIsAFailedSearchNotASearchOfTheRoot)
{
    show([&](ScriptedDialog& dialog) {
        dialog.click(ID_MASS_PROCESSING);
        // The bare name has nothing before it, so the folder comes out empty. That must end in a
        // warning and an empty list, because an empty folder joined with a separator could
        // otherwise be taken for the root.
        pick(dialog, NO_FILE_NEEDED);
    });
    EXPECT_EQ(shown(), (Shown{{}, "", "0"}));
    EXPECT_EQ(scripted.shell.messages.size(), 1u);
}

TEST_F(StartDialogTest, CallbackOtherThanAClickDoesNothing)
{
    tree.file("maps/x.dbf");
    jobSettings.mode = ProcessingMode::MassProcessing;
    jobSettings.fileCount = 5;
    // An answer is ready and the mode is set, so if the callback took this notification for a
    // click, it would open the dialog, fill the texts and replace the planted count of 5 with 1.
    scripted.openFileDialog.answers.push_back(tree.path("maps/" + NO_FILE_NEEDED));
    // Called directly because dialog.click() stands for a real click, and this needs a different
    // notification code.
    S_BUTTON_FIND(scripted.dialog, ID_PICK_OBJECT, platform::CALLBACK_CLICK + 1);
    EXPECT_TRUE(scripted.openFileDialog.requests.empty());
    EXPECT_TRUE(scripted.dialog.texts.empty());
    EXPECT_EQ(jobSettings.fileCount, 5);
}

}  // namespace
