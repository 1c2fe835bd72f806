// Folders on hostile ground: memo files linked from outside or shared by two tables, a folder
// swapped for a link during a job, a full disk, leftovers of a run cut off, names that hold
// control characters.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <thread>

#include "FileBytes.h"
#include "HostileGround.h"
#include "recode/RecodeJournal.h"

namespace {

// A mass job of the batch front end, DOS to Windows, over the folder.
RunOutcome massJob(const std::string& folder)
{
    return runWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder}, {}, true);
}

// The memo file as one recoding leaves it.
std::string memoRecodedOnce(const TempFolder& folder, const TableAndMemo& fox)
{
    std::filesystem::create_directory(pathOf(folder.path("reference")));
    const std::string path = folder.write("reference/t.dbf", fox.table);
    folder.write("reference/t.fpt", fox.memo);
    EXPECT_EQ(runProbe(path, ""), "0");
    return fileBytes(folder.path("reference/t.fpt"));
}

}  // namespace

// The memo file follows the link rule of tables: one that leads outside the job's folder makes
// its table "cannot be converted", and nothing is written; the table where the memo really lies
// recodes it once.
TEST(HostileGround, AMemoFileLinkedFromOutsideTheFolderIsNotRecoded)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    const std::string once = memoRecodedOnce(folder, fox);
    for (const char* name : {"tree", "outside"})
        std::filesystem::create_directory(pathOf(folder.path(name)));
    const std::string inside = folder.write("tree/t.dbf", fox.table);
    const std::string outside = folder.write("outside/t.dbf", fox.table);
    const std::string memo = folder.write("outside/t.fpt", fox.memo);
    std::filesystem::create_symlink("../outside/t.fpt", pathOf(folder.path("tree/t.fpt")));

    const RunOutcome run = massJob(folder.path("tree"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(fileBytes(inside) == tableBytes(fox.table));
    EXPECT_TRUE(fileBytes(memo) == fox.memo);
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(inside))));

    EXPECT_EQ(runProbe(inside, ""), "1");  // alone, its folder is the table's own
    EXPECT_EQ(runProbe(outside, ""), "0");
    EXPECT_TRUE(fileBytes(memo) == once);
}

// One memo file shared by two tables through a hard link is recoded once in a job: the second
// table to reach it cannot be converted.
TEST(HostileGround, AMemoFileSharedByTwoTablesIsRecodedOnce)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    const std::string once = memoRecodedOnce(folder, fox);
    std::filesystem::create_directory(pathOf(folder.path("tree")));
    const std::string a = folder.write("tree/a.dbf", fox.table);
    const std::string b = folder.write("tree/b.dbf", fox.table);
    const std::string memo = folder.write("tree/a.fpt", fox.memo);
    std::filesystem::create_hard_link(pathOf(memo), pathOf(folder.path("tree/b.fpt")));

    const RunOutcome run = massJob(folder.path("tree"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("число отконвертированных файлов:1"), std::string::npos) << run.output;
    EXPECT_TRUE(fileBytes(memo) == once);
    EXPECT_EQ((fileBytes(a) == tableBytes(fox.table)) + (fileBytes(b) == tableBytes(fox.table)), 1);
}

// A listed folder replaced by a link to a folder outside while the job runs: the tables reached
// through it are outside the job's folder when they are opened, and are left alone.
TEST(HostileGround, AFolderSwappedForALinkDuringAJobChangesNothingOutside)
{
    TempFolder folder;
    const TableAndMemo fox = foxTable();
    for (const char* name : {"tree", "tree/a", "tree/b", "outside"})
        std::filesystem::create_directory(pathOf(folder.path(name)));
    const std::string tables[] = {folder.write("tree/a/t.dbf", fox.table), folder.write("tree/b/t.dbf", fox.table)};
    const std::string outside = folder.write("outside/t.dbf", fox.table);

    // Stopped before it removes the first table's journal, the job has listed both folders.
    Started job = startWithFaults({QUORVEX_CLI, "--to-windows", "--mass", folder.path("tree")},
                                  {"QUORVEX_STOP_AT_JOURNAL_UNLINK=1"}, true);
    int status = 0;
    ASSERT_EQ(::waitpid(job.child, &status, WUNTRACED), job.child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const bool firstIsA = std::filesystem::exists(pathOf(journalPathOf(tables[0])));
    const std::string later = folder.path(firstIsA ? "tree/b" : "tree/a");
    std::filesystem::rename(pathOf(later), pathOf(later + ".moved"));
    std::filesystem::create_directory_symlink(pathOf(folder.path("outside")), pathOf(later));
    // Every later stop before a journal's removal goes on at once.
    std::string output;
    std::thread reader([&] { output = readAndClose(job.output); });
    ::kill(job.child, SIGCONT);
    while (::waitpid(job.child, &status, WUNTRACED) == job.child && WIFSTOPPED(status))
        ::kill(job.child, SIGCONT);
    reader.join();
    EXPECT_TRUE(fileBytes(outside) == tableBytes(fox.table));
    EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(outside))));
    EXPECT_TRUE(fileBytes(later + ".moved/t.dbf") == tableBytes(fox.table));
    EXPECT_FALSE(fileBytes(tables[firstIsA ? 0 : 1]) == tableBytes(fox.table));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("число отконвертированных файлов:1"), std::string::npos) << output;
}

namespace {

// A file system of its own, a few hundred KiB of memory, mounted where root may mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& where) : where_(where)
    {
        std::filesystem::create_directory(pathOf(where));
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }

    // Fills it, then gives back `free` bytes.
    void leaveFree(std::size_t free) const
    {
        const std::string fill = where_ + "/fill";
        const std::string block(4096, 'x');
        {
            std::FILE* file = std::fopen(fill.c_str(), "w");
            ASSERT_NE(file, nullptr);
            while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
            }
            std::fclose(file);
        }
        const std::uintmax_t size = std::filesystem::file_size(fill);
        std::filesystem::resize_file(fill, size > free ? size - free : 0);
    }

private:
    std::string where_;
    bool mounted_ = false;
};

}  // namespace

// A full disk: whatever space is left, the table, its code-page file and nothing else are as
// they were ("cannot be converted", no journal, no new file left) or recoded whole; never
// damaged. A sparse table, whose holes the recoding fills, is given back by a rollback that
// writes nothing into the holes that never changed.
TEST(HostileGround, AFullDiskLeavesTheTableAsItWasOrRecodedWhole)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    SmallFileSystem disk(folder.path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here (root only)";
    TableLayout sparse;
    sparse.fields = {{"NAME", 'C', 100}};
    sparse.rows.assign(1000, RecordValues{{std::string(100, '\0')}});
    // Its records all NUL bytes, deletion marks included: a hole on the disk.
    const std::size_t sparseRecords = 101 * 1000;
    const std::size_t sparseHeader = tableBytes(sparse).size() - 1 - sparseRecords;
    const std::string sparseBytes = tableBytes(sparse).substr(0, sparseHeader) + std::string(sparseRecords, '\0')
                                    + "\x1A";
    const struct {
        const char* what;
        const std::string& bytes;
        bool sparse;
    } tables[] = {{"a table and its code-page file", t.original, false}, {"a sparse table", sparseBytes, true}};
    for (const auto& table : tables) {
        std::set<std::string> results;
        for (std::size_t free = 0; free <= 320 * 1024; free += 4096) {
            for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path("disk"))))
                std::filesystem::remove(entry.path());
            const std::string path = folder.path("disk/w.dbf");
            if (table.sparse) {
                // Only the header's bytes are written: the records are a hole.
                writeFile(path, sparseBytes.substr(0, sparseHeader));
                std::filesystem::resize_file(pathOf(path), sparseBytes.size() - 1);
                std::FILE* file = std::fopen(path.c_str(), "a");
                std::fputc(0x1A, file);
                std::fclose(file);
                ASSERT_TRUE(fileBytes(path) == sparseBytes);
            } else {
                writeFile(path, table.bytes);
                writeFile(folder.path("disk/w.cpg"), "866");
            }
            disk.leaveFree(free);
            const std::string result = runProbe(path, {}, "dos", "700");
            results.insert(result);
            const std::string at = std::string(table.what) + ", " + std::to_string(free) + " bytes free";
            ASSERT_TRUE(result == "0" || result == "1" || result == "2") << at << ": " << result;
            EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << at;
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(pathOf(folder.path("disk"))))
                ++files;
            EXPECT_EQ(files, table.sparse ? 2u : 3u) << at;  // the table, its code-page file, the fill
            if (result == "0") {
                if (!table.sparse) {
                    EXPECT_TRUE(fileBytes(path) == t.recoded) << at;
                    EXPECT_EQ(fileBytes(folder.path("disk/w.cpg")), t.recodedCodePage) << at;
                }
                break;
            }
            EXPECT_TRUE(fileBytes(path) == table.bytes) << at;
            if (!table.sparse) {
                EXPECT_EQ(fileBytes(folder.path("disk/w.cpg")), "866") << at;
            }
        }
        EXPECT_TRUE(results.contains("1")) << table.what;
        EXPECT_TRUE(results.contains("0")) << table.what;
        if (table.sparse) {
            EXPECT_TRUE(results.contains("2")) << "no rollback into holes was tried";
        }
    }
}

// What a run cut off leaves of the program's own new files (hidden, of its name pattern) goes on
// the next run; other files that look like them stay. A code-page file that is a link is left
// as it is, the link and the file it leads to.
TEST(HostileGround, LeftoversOfARunCutOffGoAndALinkedCodePageFileStays)
{
    TempFolder folder;
    const Tables t = wordTables(folder);
    const std::string path = folder.write("w.dbf", t.table);
    folder.write("w.cpg", "866");
    const std::string stale[] = {folder.write(".w.cpg.new-0123abcd", "1251"),
                                 folder.write(".w.dbf.qvjournal.new-89abcdef", "QVXJRNL2")};
    const std::string kept[] = {folder.write(".w.cpg.new-0123abcz", "mine"), folder.write(".w.cpg.new-0123", "mine"),
                                folder.write("w.cpg.new-0123abcd", "mine")};
    std::filesystem::create_directory(pathOf(folder.path(".w.cpg.new-01234567")));
    EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
    for (const std::string& file : stale)
        EXPECT_FALSE(std::filesystem::exists(pathOf(file))) << file;
    for (const std::string& file : kept)
        EXPECT_EQ(fileBytes(file), "mine") << file;
    EXPECT_TRUE(std::filesystem::is_directory(pathOf(folder.path(".w.cpg.new-01234567"))));

    folder.write("w.dbf", t.table);
    std::filesystem::remove(pathOf(folder.path("w.cpg")));
    const std::string target = folder.write("pages.txt", "866");
    std::filesystem::create_symlink("pages.txt", pathOf(folder.path("w.cpg")));
    EXPECT_EQ(runProbe(path, {}, "dos", "700"), "0");
    EXPECT_TRUE(fileBytes(path) == t.recoded);
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf(folder.path("w.cpg"))));
    EXPECT_EQ(fileBytes(target), "866");
}

// A name holding a line break or another control character stays one line in the list, the
// check's report and the work log.
TEST(HostileGround, ControlCharactersInNamesAreShownEscaped)
{
    TempFolder folder;
    std::filesystem::create_directory(pathOf(folder.path("tree")));
    const TableAndMemo fox = foxTable();
    folder.write("tree/a\nb\x1B.dbf", fox.table);
    const std::string shown = folder.path("tree/a\\x0Ab\\x1B.dbf");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } runs[] = {
        {"the list", {QUORVEX_CLI, "--to-windows", "--mass", "--list", folder.path("tree")}},
        {"the check", {QUORVEX_CLI, "--check", "--mass", folder.path("tree")}},
        {"the work log", {QUORVEX_CLI, "--to-windows", "--mass", "--log", "-", folder.path("tree")}},
    };
    for (const auto& run : runs) {
        const RunOutcome outcome = runWithFaults(run.arguments, {});
        EXPECT_NE(outcome.output.find(shown), std::string::npos) << run.what << ":\n" << outcome.output;
        EXPECT_EQ(outcome.output.find("a\nb"), std::string::npos) << run.what;
    }
}
