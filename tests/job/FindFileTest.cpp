// The file and folder picker with a scripted open-file dialog.
#include <gtest/gtest.h>

#include "job/FindFile.h"
#include "ScriptedPlatform.h"

namespace {

// Calls FINDFILE with a scripted dialog in place of the real one and checks both directions: the
// request the dialog receives, and the folder and name made from its answer. Each case builds its
// own ScriptedPlatform before pickIn runs, so requests and answers do not carry over.
const std::string NO_FILE_NEEDED = "Файл задавать не нужно";

// The outputs start with text that no case expects, so one that FINDFILE leaves untouched shows
// up.
struct Pick {
    bool result = false;
    std::string folder = "left over";
    std::string name = "left over";
};

// The arguments carry trailing blanks on purpose; the expected requests hold them trimmed.
Pick pickIn(int mode)
{
    Pick pick;
    pick.result = FINDFILE("/data/  ", mode, "*.dbf  ", "Файл dBF  ", "dbf ", "Поиск  ", pick.folder, pick.name);
    return pick;
}

TEST(FindFile, BuildsTheRequestOfEachMode)
{
    const struct {
        int mode;
        platform::OpenFileRequest request;
    } cases[] = {
        {0, {"Поиск", "ПОИСК ПАПКИ", "*.dbf", "/data/", NO_FILE_NEEDED, platform::PICK_PATHMUSTEXIST, std::nullopt}},
        {2, {"Поиск", "Файл dBF", "*.dbf", "/data/", "", platform::PICK_FILEMUSTEXIST, "dbf"}},
    };
    for (const auto& c : cases) {
        ScriptedPlatform scripted;
        // Only the request matters here, so no answer is scripted and the Pick is dropped.
        pickIn(c.mode);
        ASSERT_EQ(scripted.openFileDialog.requests.size(), 1u);
        EXPECT_EQ(fieldsOf(scripted.openFileDialog.requests.front()), fieldsOf(c.request)) << "mode " << c.mode;
    }
}

TEST(FindFile, SplitsTheChosenPathAtItsLastSlash)
{
    // 302 characters with both slashes, to show that a long folder comes back uncut.
    const std::string longFolder = "/" + std::string(300, 'd') + "/";
    // The folder keeps its last slash, the name keeps its trailing blanks, and a path without a
    // slash gives an empty folder.
    const struct {
        int mode;
        std::string chosen;
        std::string folder;
        std::string name;
    } cases[] = {
        {0, "/data/maps/" + NO_FILE_NEEDED, "/data/maps/", NO_FILE_NEEDED},
        {0, "/data/maps/clicked.DBF", "/data/maps/", "clicked.DBF"},
        {0, "/" + NO_FILE_NEEDED, "/", NO_FILE_NEEDED},
        {2, "/x.dbf", "/", "x.dbf"},
        {2, "/data/blank at the end.dbf ", "/data/", "blank at the end.dbf "},
        {2, longFolder + "long.dbf", longFolder, "long.dbf"},
        {2, "bare.dbf", "", "bare.dbf"},
    };
    for (const auto& c : cases) {
        ScriptedPlatform scripted;
        scripted.openFileDialog.answers.push_back(c.chosen);
        const Pick pick = pickIn(c.mode);
        EXPECT_TRUE(pick.result) << c.chosen;
        EXPECT_EQ(pick.folder, c.folder);
        EXPECT_EQ(pick.name, c.name);
    }
}

TEST(FindFile, CancelGivesFalseAndEmptyOutputs)
{
    for (const int mode : {0, 2}) {
        ScriptedPlatform scripted;
        scripted.openFileDialog.answers.push_back(std::nullopt);
        const Pick pick = pickIn(mode);
        EXPECT_FALSE(pick.result) << "mode " << mode;
        EXPECT_EQ(pick.folder, "");
        EXPECT_EQ(pick.name, "");
    }
}

}  // namespace
