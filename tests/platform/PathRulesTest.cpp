// The path rules of both systems, checked on every system: they are pure.
#include <gtest/gtest.h>

#include "platform/PathRules.h"
#include "platform/Paths.h"

namespace {

using namespace platform::paths;

// Checks the path rules with tables of literal paths, giving POSIX or WINDOWS explicitly so that
// both sets run on whatever system builds the tests. Paths are first split into folder, name and
// root length, where a root of 0 means there is none. Folders as a person chooses them then go
// through searchFolderOf, and its result feeds pathInFolder. The last test ties the platform
// functions to whichever set the running system uses.
struct Split {
    const char* path;
    const char* folder;
    const char* name;
    std::size_t root;
};

// The folder keeps its last separator, so in each row folder and name joined give back the path.
TEST(PathRules, SplitAtTheLastSeparatorAndTellTheRoot)
{
    // A backslash is an ordinary character here, so "dir\\x.dbf" is one name without a folder.
    const Split posix[] = {
        {"/data/maps/a.dbf", "/data/maps/", "a.dbf", 1},
        {"a.dbf", "", "a.dbf", 0},
        {"/", "/", "", 1},
        {"dir\\x.dbf", "", "dir\\x.dbf", 0},
        {"rel/x", "rel/", "x", 0},
        {"", "", "", 0},
    };
    for (const Split& c : posix) {
        EXPECT_EQ(folderOf(POSIX, c.path), c.folder) << c.path;
        EXPECT_EQ(nameOf(POSIX, c.path), c.name) << c.path;
        EXPECT_EQ(rootLength(POSIX, c.path), c.root) << c.path;
    }
    // Both slashes separate. A drive is a root only with its separator (3 characters), and
    // "\\data" has none because it names no drive. A share's root counts the separator after it
    // where there is one: "\\\\server\\share\\" is 2+6+1+5+1 = 15, without the last one 14.
    const Split windows[] = {
        {"C:\\data\\a.dbf", "C:\\data\\", "a.dbf", 3},
        {"C:/data/a.dbf", "C:/data/", "a.dbf", 3},
        {"C:\\data/sub\\a.dbf", "C:\\data/sub\\", "a.dbf", 3},
        {"C:\\", "C:\\", "", 3},
        {"C:a.dbf", "", "C:a.dbf", 0},
        {"\\data\\a.dbf", "\\data\\", "a.dbf", 0},
        {"\\\\server\\share\\a.dbf", "\\\\server\\share\\", "a.dbf", 15},
        {"\\\\server\\share", "\\\\server\\", "share", 14},
        {"\\\\?\\C:\\a.dbf", "\\\\?\\C:\\", "a.dbf", 7},
        {"\\\\server", "\\\\", "server", 0},
        {"Карта\\Дом.dbf", "Карта\\", "Дом.dbf", 0},
    };
    for (const Split& c : windows) {
        EXPECT_EQ(folderOf(WINDOWS, c.path), c.folder) << c.path;
        EXPECT_EQ(nameOf(WINDOWS, c.path), c.name) << c.path;
        EXPECT_EQ(rootLength(WINDOWS, c.path), c.root) << c.path;
        EXPECT_EQ(isAbsolute(WINDOWS, c.path), c.root > 0) << c.path;
    }
}

struct Search {
    const char* chosen;
    // Empty optional: no folder was chosen. An empty string is different, being the POSIX root.
    std::optional<std::string> folder;
    const char* entry;  // the path of "x.dbf" in that folder
};

TEST(PathRules, SearchFolderOfAChosenFolderAndThePathsInIt)
{
    // Trailing separators are dropped, so "/data//" gives "/data" and "/" gives "". pathInFolder
    // adds one separator back, which makes "/x.dbf" of the latter.
    const Search posix[] = {
        {"/data/maps/", "/data/maps", "/data/maps/x.dbf"},
        {"/data//", "/data", "/data/x.dbf"},
        {"/", "", "/x.dbf"},
        {"//", "", "/x.dbf"},
        {"", std::nullopt, ""},
        {"maps", std::nullopt, ""},
    };
    for (const Search& c : posix) {
        EXPECT_EQ(searchFolderOf(POSIX, c.chosen), c.folder) << c.chosen;
        if (c.folder) {
            EXPECT_EQ(pathInFolder(POSIX, *c.folder, "x.dbf"), c.entry) << c.chosen;
        }
    }
    // The empty string cannot be entered as a directory, so the root gets its slash back.
    EXPECT_EQ(folderToEnter(POSIX, ""), "/");
    // A root keeps one separator, since "C:" alone would mean the current directory of that drive.
    // "C:\\\\" therefore shortens to "C:\\", while "C:\\data\\maps\\" loses its last one.
    const Search windows[] = {
        {"C:\\data\\maps\\", "C:\\data\\maps", "C:\\data\\maps\\x.dbf"},
        {"C:\\", "C:\\", "C:\\x.dbf"},
        {"C:/", "C:/", "C:/x.dbf"},
        {"C:\\\\", "C:\\", "C:\\x.dbf"},
        {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\x.dbf"},
        {"\\\\server\\share\\old\\", "\\\\server\\share\\old", "\\\\server\\share\\old\\x.dbf"},
        {"C:", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Search& c : windows) {
        EXPECT_EQ(searchFolderOf(WINDOWS, c.chosen), c.folder) << c.chosen;
        if (c.folder) {
            EXPECT_EQ(pathInFolder(WINDOWS, *c.folder, "x.dbf"), c.entry) << c.chosen;
        }
    }
    EXPECT_EQ(folderToEnter(WINDOWS, "C:\\"), "C:\\");
    EXPECT_EQ(folderToEnter(WINDOWS, "C:\\data"), "C:\\data");
}

// The match has to end at a separator, so "/database" is not inside "/data". A folder counts as
// inside itself.
TEST(PathRules, InsideAFolderOrARoot)
{
    const struct {
        const Rules& rules;
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {POSIX, "/data/maps/a.dbf", "/data", true},
        {POSIX, "/data", "/data", true},
        {POSIX, "/database/a.dbf", "/data", false},
        {POSIX, "/anything", "/", true},
        {POSIX, "/dat", "/data", false},
        {WINDOWS, "C:\\data\\a.dbf", "C:\\data", true},
        {WINDOWS, "C:\\database", "C:\\data", false},
        {WINDOWS, "C:\\x", "C:\\", true},
        {WINDOWS, "D:\\x", "C:\\", false},
        {WINDOWS, "\\\\s\\h\\x", "\\\\s\\h\\", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isInside(c.rules, c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

// The build's own platform answers with one of the two sets, and makes relative paths absolute.
TEST(PathRules, ThePlatformUsesItsSystemsRules)
{
    // Only the Windows rules take a backslash as a separator, so one question tells which set
    // applies.
    const Rules& rules = platform::isSeparator('\\') ? WINDOWS : POSIX;
    for (const char* path : {"/a/b", "C:\\a\\b", "C:/", "\\\\s\\h\\x", "a/b\\c", "x"}) {
        EXPECT_EQ(platform::folderOf(path), folderOf(rules, path)) << path;
        EXPECT_EQ(platform::nameOf(path), nameOf(rules, path)) << path;
        EXPECT_EQ(platform::isAbsolute(path), isAbsolute(rules, path)) << path;
        EXPECT_EQ(platform::searchFolderOf(path), searchFolderOf(rules, path)) << path;
    }
    const std::string relative = platform::absolutePath("x.dbf");
    EXPECT_TRUE(platform::isAbsolute(relative)) << relative;
    // currentFolder() ends in a separator, so plain joining is enough. The next check holds for
    // the same reason: there is no name left to split off.
    EXPECT_EQ(relative, platform::currentFolder() + "x.dbf");
    EXPECT_EQ(platform::folderOf(platform::currentFolder()), platform::currentFolder());
}

}  // namespace
