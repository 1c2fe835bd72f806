// Table searches that need a process of their own: as the unprivileged user nobody (root may
// enter and list every folder), or with the tree as the root folder.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

#include "ChildProcess.h"
#include "FileBytes.h"
#include "FindFilesSearch.h"
#include "FolderTree.h"

namespace fs = std::filesystem;

namespace {

// The search as a child process sees it after setUp(); nothing when setUp() finds that this
// system cannot give the child what the test needs.
std::optional<Found> searchedInChild(const std::function<bool()>& setUp, const std::string& folder)
{
    const std::optional<std::string> bytes = inChildProcess(setUp, [&folder] {
        const Found found = searchFor(folder);
        std::string bytes(1, found.result ? '1' : '0');
        for (const std::string& entry : found.entries)
            bytes += entry + '\0';
        return bytes;
    });
    if (!bytes)
        return std::nullopt;
    Found found;
    found.result = bytes->front() == '1';
    for (std::size_t start = 1, end; start < bytes->size(); start = end + 1) {
        end = bytes->find('\0', start);
        found.entries.push_back(bytes->substr(start, end - start));
    }
    return found;
}

// Drops root's rights; true when nobody can then enter the folder but not the refused one.
bool asNobodyKeptOut(const std::string& folder, const std::string& refused)
{
    return withoutRootsRights() && ::access(folder.c_str(), R_OK | X_OK) == 0
           && ::access(refused.c_str(), R_OK | X_OK) != 0;
}

TEST(FindFilesInChild, FolderThatCannotBeEnteredOrListedEndsTheSearchKeepingWhatCameBefore)
{
    const struct {
        const char* refused;
        fs::perms mode;
        const char* what;
    } cases[] = {
        {"sub/closed", fs::perms::none, "neither entered nor listed"},
        {"sub/closed", fs::perms(0311), "entered but not listed"},
        {"sub/closed", fs::perms(0644), "listed but not entered"},
        {"closed", fs::perms::none, "right below the top"},
        {"sub/deeper/closed", fs::perms::none, "two levels down"},
    };
    for (const auto& c : cases) {
        const FolderTree tree("/tmp");
        std::vector<std::string> tables;
        for (const char* name :
             {"a.dbf", "b.DBF", "sub/c.dbf", "sub/d.dbf", "sub/deeper/e.dbf", "sub/deeper/f.dbf", "sub/g.dbf", "z.dbf"})
            tables.push_back(tree.file(name));
        const std::string refused = tree.path(c.refused);
        tables.push_back(tree.file(std::string(c.refused) + "/inside.dbf"));
        tree.file(std::string(c.refused) + "/more/inside.dbf");
        // What comes before the refused folder in a full listing is what the search keeps.
        std::vector<std::string> order = tree.listingOrder();
        order.erase(std::find(order.begin(), order.end(), refused + "/"), order.end());
        const std::vector<std::string> expected = inListingOrder(order, tables);
        fs::permissions(refused, c.mode);

        const std::optional<Found> found =
            searchedInChild([&] { return asNobodyKeptOut(tree.path(), refused); }, tree.path());
        if (!found)
            GTEST_SKIP() << "this system cannot keep an unprivileged user out of a folder";
        EXPECT_FALSE(found->result) << c.what;
        EXPECT_EQ(found->entries, expected) << c.what;
    }
}

TEST(FindFilesInChild, RootFolderIsTheEmptyTextAndItsEntriesStartWithOneSlash)
{
    const FolderTree tree;
    const std::vector<std::string> tables = {"a.dbf", "sub/b.DBF", "sub/deeper/c.dbf"};
    for (const std::string& name : tables)
        tree.file(name);
    tree.file("sub/notes.txt");
    std::vector<std::string> expected;
    for (const std::string& path : tree.inListingOrder(tables))
        expected.push_back(path.substr(tree.path().size()));

    const std::string top = tree.path();
    const std::optional<Found> found =
        searchedInChild([&top] { return ::chroot(top.c_str()) == 0 && ::chdir("/") == 0; }, "");
    if (!found)
        GTEST_SKIP() << "this process cannot make the tree its root folder";
    EXPECT_TRUE(found->result);
    EXPECT_EQ(found->entries, expected);
}

}  // namespace
