// Times the table search over a large folder tree against find(1) on the same tree.
//
//   find_bench [FOLDER]
//
// Builds 20,000 folders and 100,000 files (1,000 of them tables, in every letter case of
// ".dbf") in a new folder under FOLDER (default: the temporary folder), times FINDFILES and
// `find TREE -iname '*.dbf'` over it a few times each, prints the medians and their ratio, and
// removes the tree.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "job/StartDialog.h"
#include "job/TableSearch.h"

// Control runs straight through main: build the tree, run find once untimed, then alternate timed
// rounds of the table search and find. The same helper times both, and their medians give the
// ratio. A failed system call or search goes through fail, which ends the process at once. The
// exit status depends on the number of tables found in the last round, not on the speed.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int FOLDERS = 20000;
constexpr int FILES = 100000;
constexpr int TABLE_EVERY = 100;
constexpr int FAN_OUT = 20;
constexpr int ROUNDS = 5;

const std::array<std::string, 8> TABLE_EXTENSIONS = {".dbf", ".Dbf", ".dBf", ".dbF", ".DBf", ".dBF", ".DbF", ".DBF"};
// Near misses such as ".dbf.bak", ".dbx" and ".DBT" must not match, so a search that accepts them
// gives a wrong count.
const std::array<const char*, 7> OTHER_EXTENSIONS = {".txt", ".shp", ".dbx", ".dbf.bak", ".prj", ".DBT", ".cpg"};

[[noreturn]] void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

// Folder 0 is the top; folder k (from 1) lies in folder (k - 1) / FAN_OUT.
std::vector<std::string> buildTree(const std::string& top)
{
    std::vector<std::string> folders = {top};
    for (int k = 1; k <= FOLDERS; ++k) {
        // The parent's index is always below k, so its folder already exists when mkdir runs. For
        // k = 21, (21 - 1) / 20 = 1, which puts d21 inside d1.
        folders.push_back(folders[static_cast<std::size_t>((k - 1) / FAN_OUT)] + "/d" + std::to_string(k));
        if (::mkdir(folders.back().c_str(), 0755) != 0)
            fail(folders.back());
    }
    for (int j = 0; j < FILES; ++j) {
        // Files go round the folders in turn, the top included: with 20,001 folders, file 20001
        // lands in the top again.
        const std::string& folder = folders[static_cast<std::size_t>(j) % folders.size()];
        const bool table = j % TABLE_EVERY == 0;
        std::string name = std::string(table ? "t" : "f").append(std::to_string(j));
        // Dividing by TABLE_EVERY first steps through the spellings one table at a time. File 900
        // is table 9, and 9 % 8 = 1 gives "t900.Dbf".
        if (table)
            name += TABLE_EXTENSIONS[(j / TABLE_EVERY) % 8];
        else
            name += OTHER_EXTENSIONS[static_cast<std::size_t>(j) % 7];
        const int file = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0)
            fail(folder + "/" + name);
        ::close(file);
    }
    return folders;
}

template <typename Work>
double secondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. Five values give index 2, the true
// middle; an empty vector would be read out of bounds.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runFind(const std::string& top)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so these strings must live until the spawn call returns.
    std::string program = "find", tree = top, test = "-iname", pattern = "*.dbf";
    char* argv[] = {program.data(), tree.data(), test.data(), pattern.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "find", &actions, nullptr, argv, environ) != 0)
        fail("find");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting here makes the measured time cover find's whole run, not just its start.
    if (::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("find ended badly");
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    // mkdtemp overwrites the six X characters in place, so top holds the real path from then on.
    std::string top = (base / "quorvex-find-bench-XXXXXX").string();
    if (::mkdtemp(top.data()) == nullptr)
        fail(top);
    std::printf("building %d folders and %d files under %s ...\n", FOLDERS, FILES, top.c_str());
    const double built = secondsOf([&top] { buildTree(top); });
    std::printf("built in %.1f s\n", built);

    // Allocated before the timing starts, with room for twice as many entries as there are files.
    std::vector<std::string> entries(200000);
    int count = 0;
    runFind(top);  // warms the caches for both
    std::vector<double> ours, finds;
    for (int round = 0; round < ROUNDS; ++round) {
        ours.push_back(secondsOf([&] {
            // Reset each round so that counts can't carry over into the final check.
            count = 0;
            if (!FINDFILES(top, TABLE_EXTENSIONS, 8, entries, count, static_cast<int>(entries.size())))
                fail("FINDFILES returned false");
        }));
        finds.push_back(secondsOf([&top] { runFind(top); }));
    }
    const double oursMedian = median(ours);
    const double findMedian = median(finds);
    std::printf("FINDFILES:           %.3f s (median of %d), %d tables\n", oursMedian, ROUNDS, count);
    std::printf("find -iname '*.dbf': %.3f s (median of %d)\n", findMedian, ROUNDS);
    std::printf("ratio:               %.2f (goal <= 1.5)\n", oursMedian / findMedian);

    // Leaves any working directory inside the tree before it is removed.
    if (::chdir("/") != 0)
        fail("/");
    fs::remove_all(top);
    return count == FILES / TABLE_EVERY ? 0 : 1;
}
