// The recursive table search over real folder trees.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "FindFilesSearch.h"
#include "FolderTree.h"
#include "job/JobSettings.h"
#include "ScopedState.h"
#include "NonRegularFiles.h"
#include "job/StartDialog.h"
#include "job/TableSearch.h"
#include "platform/Folders.h"

namespace fs = std::filesystem;

namespace {

// A search moves the process's current folder into the tree and leaves it there, as the checks on
// fs::current_path() below show. The guard is declared after the tree, so it is built after it and
// destroyed before it. Keep that order.
class FindFilesTest : public ::testing::Test {
protected:
    FolderTree tree;
    CurrentDirectoryGuard currentDirectory;
};

TEST_F(FindFilesTest, ListsEveryLetterCaseOfTheExtensionAndSearchesFoldersNamedLikeTables)
{
    // Five of these eight paths count as tables. A name that is nothing but ".dbf" matches, while
    // "a.dbf.bak", "x.dbf2" and "dbf" do not. The folder "old.dbf" is entered for its y.Dbf and
    // does not itself appear in the list.
    for (const char* name : {"x.dbf", "X.DBF", "x.DbF", ".dbf", "a.dbf.bak", "x.dbf2", "dbf", "old.dbf/y.Dbf"})
        tree.file(name);
    const Found found = searchFor(tree.path());
    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, tree.inListingOrder({"x.dbf", "X.DBF", "x.DbF", ".dbf", "old.dbf/y.Dbf"}));
    // The literal count holds even if the helper that builds the expected list were to drop a
    // name.
    EXPECT_EQ(found.entries.size(), 5u);
}

TEST_F(FindFilesTest, KeepsNamesExactlyAsTheSystemListsThem)
{
    // The name ending in ".dbf" and two blanks belongs here: blanks after the extension are
    // ignored when matching, as they are in the padded extension table, yet they stay in the
    // listed path.
    const std::vector<std::string> listed = {
        ".hidden.dbf",           ".hidden folder/inside.DBF", "blanks at the end.dbf  ",
        "  blanks in front.dbf", "quote\"and'apostrophe.dbf", "new\nline.dbf",
        "Карта района.DBF",      "Папка с пробелом /Дом.dbf"};
    for (const std::string& name : listed)
        tree.file(name);
    // Blanks are the one thing ignored at the end of a name. A newline, a tab or a further letter
    // makes a different extension.
    for (const char* name : {"x.dbf\n", "x.dbf\t", "Карта.dbfы"})
        tree.file(name);
    const Found found = searchFor(tree.path());
    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, tree.inListingOrder(listed));
    // An entry with trimmed blanks or changed bytes would no longer name a file on disk.
    for (const std::string& entry : found.entries)
        EXPECT_TRUE(fs::is_regular_file(entry)) << entry;
}

TEST_F(FindFilesTest, ListsDepthFirstInListingOrder)
{
    // Files and folders share one order, and a folder's whole content comes at the folder's place:
    // everything under b/d stands between b/c.dbf and b/h.dbf.
    const std::vector<std::string> tables = {"a.dbf", "b/c.dbf", "b/d/e.DBF", "b/d/f/g.dbf", "b/h.dbf", "i/j/k.dbf",
                                             "l.dbf", "m/n.dbf", "m/o.dbf",   "m/p/q.dbf",   "r.dbf"};
    for (const std::string& name : tables)
        tree.file(name);
    // The folders s and w hold no table at any depth, so the search has to pass through them and
    // come back without adding anything.
    for (const char* name : {"b/notes.txt", "i/j/k.shp", "s/t/u/v.txt", "w/x.txt"})
        tree.file(name);
    tree.folder("b/d/empty");
    const Found found = searchFor(tree.path());
    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, tree.inListingOrder(tables));
}

// Names compare as if in upper case: '_' (5F) comes after 'Z' (5A) but would come before 'z' (7A),
// so _x.dbf follows Z.DBF. 1.dbf precedes 10.DBF because '.' (2E) is below '0' (30). The letter Ё
// (U+0401) precedes Е (U+0415), so Ёлка stands before ель.
TEST_F(FindFilesTest, ListsEveryFolderInTheOrderOfNtfsWhateverOrderTheNamesWereMadeIn)
{
    // As NTFS lists them: letter case aside, by UTF-16 code units; files and folders mixed.
    const std::vector<std::string> order = {
        "1.dbf",      "10.DBF",        "2.dbf",   "a.dbf",      "B.dbf",       "b_c.dbf", "c/a.dbf",
        "c/B/z.dbf",  "c/b.dbf/x.dbf", "c/C.dbf", "d.dbf",      "Z.DBF",       "_x.dbf",  "Ёж.dbf",
        "Ёлка/я.dbf", "Ёлка/Я1.dbf",   "ель.dbf", "Журнал.dbf", "журнал2.dbf", "я.dbf",
    };
    // Made in an order of their own, on the file system the tests run on (ext4 lists by hash).
    std::vector<std::string> made = order;
    // A fixed shuffle, the same on every run: with 20 names, step 0 swaps places 0 and 3, step 1
    // swaps places 1 and 10, and so on.
    for (std::size_t i = 0; i < made.size(); ++i)
        std::swap(made[i], made[(i * 7 + 3) % made.size()]);
    // If the names were made in the expected order, a search that did not sort could pass by luck.
    ASSERT_NE(made, order);
    for (const std::string& name : made)
        tree.file(name);
    // Built from the handwritten order, not with tree.inListingOrder(), so that the ordering rule
    // is checked against something other than the test helper.
    std::vector<std::string> expected;
    for (const std::string& name : order)
        expected.push_back(tree.path(name));
    const Found found = searchFor(tree.path());
    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, expected);
}

TEST_F(FindFilesTest, FolderWithNothingButItsDotEntriesAddsNothing)
{
    // An empty folder is a success, and the entry listed before the call stays.
    const Found found = searchFor(tree.path(), FILE_LIST_BOUND, {"/kept/a.dbf"});
    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, std::vector<std::string>{"/kept/a.dbf"});
}

TEST_F(FindFilesTest, FillsTheListUpToItsBound)
{
    // A list filled exactly to the bound is still a success. One table more turns the result to
    // false, but the entries found up to then are kept.
    const struct {
        int tables;
        bool result;
    } cases[] = {{FILE_LIST_BOUND, true}, {FILE_LIST_BOUND + 1, false}};
    for (const auto& c : cases) {
        const FolderTree tables;
        std::vector<std::string> created;
        // Spreads the tables over 21 nested folders, so the bound is reached inside the recursion
        // and not in one flat folder. For i = 10 the path is f3/g1/t10.dbf.
        for (int i = 0; i < c.tables; ++i)
            created.push_back(tables.file(std::string("f")
                                              .append(std::to_string(i % 7))
                                              .append("/g")
                                              .append(std::to_string(i % 3))
                                              .append("/t")
                                              .append(std::to_string(i))
                                              .append(".dbf")));
        std::vector<std::string> expected = inListingOrder(tables.listingOrder(), created);
        // Cuts off the one table too many, the last in listing order; in the first case the size
        // already fits.
        expected.resize(FILE_LIST_BOUND);
        const Found found = searchFor(tables.path());
        EXPECT_EQ(found.result, c.result) << c.tables;
        EXPECT_EQ(found.entries, expected) << c.tables;
    }
}

TEST_F(FindFilesTest, FullListFailsAtTheFirstMatchAndAddsNothing)
{
    // Three entries with a bound of 3: the list is full before the search begins.
    const std::vector<std::string> before = {"/one.dbf", "/two.dbf", "/three.dbf"};
    tree.file("sub/other.txt");
    // The bound matters when a table is to be added, so a full list does no harm in a tree without
    // tables.
    EXPECT_TRUE(searchFor(tree.path(), 3, before).result) << "no match, no failure";
    tree.file("sub/table.dbf");
    const Found found = searchFor(tree.path(), 3, before);
    EXPECT_FALSE(found.result);
    EXPECT_EQ(found.entries, before);
    // A failing search does not climb back to the top, unlike a successful one.
    EXPECT_EQ(fs::current_path(), fs::path(tree.path("sub"))) << "stops in the folder of the match";
}

TEST_F(FindFilesTest, AppendsAfterTheEntriesAlreadyListed)
{
    tree.file("a.dbf");
    tree.file("sub/b.DBF");
    // Nothing creates these two files, so the search has to carry earlier entries over without
    // looking for them on disk.
    const std::vector<std::string> before = {"/earlier/x.dbf", "/earlier/y.dbf"};
    const Found found = searchFor(tree.path(), FILE_LIST_BOUND, before);
    EXPECT_TRUE(found.result);
    std::vector<std::string> expected = before;
    for (const std::string& path : tree.inListingOrder({"a.dbf", "sub/b.DBF"}))
        expected.push_back(path);
    EXPECT_EQ(found.entries, expected);
}

TEST_F(FindFilesTest, MatchesTheCallersExtensionsExactly)
{
    for (const char* name : {"a.txt", "b.CSV", "c.csv", "d.TXT", "e.dbf", "README", "f.", "g.txt.gz"})
        tree.file(name);
    // The count, not the size of the vector, says how many extensions apply: with 2 the third one,
    // .dbf, is ignored, and with 0 nothing matches, which is still a success. Padding is cut off,
    // so a blank extension finds README, which has no dot, and ".  " finds "f.". The extension
    // starts at the last dot, so g.txt.gz is no .txt file, and c.csv and d.TXT miss by letter
    // case.
    const struct {
        std::vector<std::string> extensions;
        int count;
        std::vector<std::string> listed;
    } cases[] = {
        {{".txt   ", ".CSV", ".dbf"}, 2, {"a.txt", "b.CSV"}},
        {{".txt", ".CSV", ".dbf"}, 3, {"a.txt", "b.CSV", "e.dbf"}},
        {{".txt", ".CSV"}, 0, {}},
        {{"     "}, 1, {"README"}},
        {{".  "}, 1, {"f."}},
    };
    for (const auto& c : cases) {
        const Found found = searchFor(tree.path(), FILE_LIST_BOUND, {}, c.extensions, c.count);
        EXPECT_TRUE(found.result);
        EXPECT_EQ(found.entries, tree.inListingOrder(c.listed)) << c.extensions.front() << " count " << c.count;
    }
}

TEST_F(FindFilesTest, SymlinkLoopsEndAndEveryTableIsListedOnce)
{
    const std::string table = tree.file("a/t.dbf");
    tree.file("z.dbf");
    tree.link("a/up", "..");
    tree.link("a/self", ".");
    tree.link("b/loop", "../b");
    tree.link("c/to-a", "../a");
    tree.link("c/alias.dbf", "../a/t.dbf");
    tree.folder("d");
    // A hard link is no symlink to resolve: it is a second name with the same device and inode,
    // and it must not bring the table in again.
    fs::create_hard_link(table, tree.path("d/hard.DBF"));
    const Found found = searchFor(tree.path());
    EXPECT_TRUE(found.result);
    ASSERT_EQ(found.entries.size(), 2u);
    // Tables are told apart by device and inode, because the test leaves open under which of its
    // names a table is listed.
    std::set<std::pair<dev_t, ino_t>> tables;
    for (const std::string& entry : found.entries) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.c_str(), &info), 0) << entry;
        tables.insert({info.st_dev, info.st_ino});
    }
    EXPECT_EQ(tables.size(), 2u);
}

TEST_F(FindFilesTest, LinksAreFollowedOnlyWhereTheyLeadInsideTheFolder)
{
    // The searched folder is "top"; "top-sibling" shares its name's start but lies outside.
    const std::string top = tree.folder("top");
    const std::string t = tree.file("top/a/t.dbf");
    const std::string u = tree.file("top/b/u.dbf");
    tree.link("top/c/to-a", "../a");
    tree.link("top/c/alias.dbf", "../b/u.dbf");
    // The path of this link leaves the folder and comes back. What counts is where it ends, so it
    // is not among the skipped ones.
    tree.link("top/c/top.dbf", "../../top/a/t.dbf");
    // A bare comparison of leading characters would take "top-sibling" for something inside "top".
    tree.file("top-sibling/s.dbf");
    tree.file("elsewhere/deep/o.dbf");
    const std::string sibling = tree.link("top/sibling", "../top-sibling");
    const std::string elsewhere = tree.link("top/elsewhere", tree.path("elsewhere"));
    const std::string outsideTable = tree.link("top/o.dbf", "../elsewhere/deep/o.dbf");
    const std::string up = tree.link("top/c/up", "../..");
    const std::string dangling = tree.link("top/dangling.dbf", "missing.dbf");
    // Leads outside to a regular file, but its own name has no table extension, so it is not
    // expected among the noted links.
    tree.link("top/not-a-table", "../elsewhere/deep/o.dbf");
    tree.link("top-link", "top");
    const std::set<std::pair<std::string, std::string>> skipped = {
        {"sibling", fs::canonical(tree.path("top-sibling"))},
        {"elsewhere", fs::canonical(tree.path("elsewhere"))},
        {"o.dbf", fs::canonical(tree.path("elsewhere/deep/o.dbf"))},
        {"c/up", fs::canonical(tree.path())},
        {"dangling.dbf", ""}};

    // Through its own name or through a link to it, the folder is the same.
    for (const std::string& folder : {top, tree.path("top-link")}) {
        const Found found = searchFor(folder);
        EXPECT_TRUE(found.result) << folder;
        std::set<std::pair<dev_t, ino_t>> tables;
        for (const std::string& entry : found.entries) {
            // Entries start with the folder as the caller wrote it, even when that is the link
            // top-link and not the real path.
            EXPECT_EQ(entry.rfind(folder + "/", 0), 0u) << entry;
            struct stat info {};
            ASSERT_EQ(::stat(entry.c_str(), &info), 0) << entry;
            tables.insert({info.st_dev, info.st_ino});
        }
        EXPECT_EQ(found.entries.size(), 2u) << folder;
        EXPECT_EQ(tables.size(), 2u) << folder;
        std::set<std::pair<std::string, std::string>> noted;
        // skippedLinks is shared state that a search fills. Cutting the folder and its slash makes
        // the notes comparable for both spellings of the folder.
        for (const SkippedLink& link : skippedLinks)
            noted.insert({link.path.substr(folder.size() + 1), link.target});
        EXPECT_EQ(noted, skipped) << folder;
        // The set would hide a link that was noted twice; the plain count does not.
        EXPECT_EQ(skippedLinks.size(), skipped.size()) << folder;
    }
}

TEST_F(FindFilesTest, OnlyRegularFilesAreListed)
{
    const std::string table = tree.file("t.dbf");
    // Every name here ends like a table, so the kind of file alone decides what is listed.
    ASSERT_TRUE(makeFifo(tree.path("fifo.dbf")));
    tree.link("fifo-alias.DBF", "fifo.dbf");
    tree.link("null.dbf", "/dev/null");
    ASSERT_TRUE(makeSocket(tree.path("socket.dbf")));
    // A device node of its own where this process may make one.
    ::mknod(tree.path("device.dbf").c_str(), S_IFCHR | 0644, ::makedev(1, 3));

    const Found found = searchFor(tree.path());

    EXPECT_TRUE(found.result);
    EXPECT_EQ(found.entries, std::vector<std::string>{table});
    ASSERT_EQ(skippedLinks.size(), 1u) << "only the link out of the folder is noted";
    EXPECT_EQ(skippedLinks[0].path, tree.path("null.dbf"));
    EXPECT_EQ(skippedLinks[0].target, "/dev/null");
}

TEST_F(FindFilesTest, EverySearchStartsAfresh)
{
    tree.file("a.dbf");
    tree.file("b/c.dbf");
    tree.link("d", "b");
    const Found first = searchFor(tree.path());
    const Found second = searchFor(tree.path());
    EXPECT_TRUE(second.result);
    EXPECT_EQ(second.entries, first.entries);
    // Comparing with the first search would also pass if both were wrong in the same way. The
    // table under b counts once although d leads there too.
    EXPECT_EQ(second.entries.size(), 2u);
}

TEST_F(FindFilesTest, SuccessfulSearchEndsInTheTopFolder)
{
    tree.file("a/b/c/d.dbf");
    tree.file("e/f.dbf");
    EXPECT_TRUE(searchFor(tree.path()).result);
    // The last folder visited is below the top, so the search has to return on its own.
    EXPECT_EQ(fs::current_path(), fs::path(tree.path()));
}

TEST_F(FindFilesTest, TopFolderThatCannotBeEnteredFailsWithoutChanges)
{
    const std::string file = tree.file("plain.dbf");
    // Starts from a known folder, so the check in the loop can tell that a failed search did not
    // move.
    ASSERT_TRUE(platform::setCurrentDirectory(tree.path()));
    // Read as a C string, this path would end at the NUL and name the existing tree, and the
    // search would wrongly succeed.
    const std::string withNul = tree.path() + std::string(1, '\0') + "missing";
    for (const std::string& folder : {tree.path("missing"), file, withNul}) {
        const Found found = searchFor(folder, FILE_LIST_BOUND, {"/kept.dbf"});
        EXPECT_FALSE(found.result) << folder;
        EXPECT_EQ(found.entries, std::vector<std::string>{"/kept.dbf"});
        EXPECT_EQ(fs::current_path(), fs::path(tree.path()));
    }
}

}  // namespace
