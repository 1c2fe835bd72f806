// What a recoding asks of the file system, with none of the text's work, run by hand:
//
//   table_files_bench [FOLDER]
//
// Writes a file of 170 MB into FOLDER (default: a new temporary folder) and times, the best of
// five rounds, the durable in-place floor (read in windows of 2 MiB, written back, fdatasynced)
// against the recoding's file steps: the file read once whole, then read again with half of
// each window written to a new journal, the journal, its seal and its folder made durable, the
// file read a third time and written back and made durable, the done mark made durable, the
// journal removed; each window's write followed by its early writeback, as the recoding's are.
// Then writes 2,000 tables of 50 KB in 20 folders and times, the best of five rounds:
//   - the durable loop: each table read, written back and fdatasynced, one after another;
//   - the recoding's steps as they are, 30 tables at a time: a journal of half the table made
//     under a temporary name with its head and renamed in, its entries, its seal and its folder
//     made durable, the table written and made durable, the done mark made durable, the journal
//     removed;
//   - the same with one journal file per thread and folder, renamed in for each table and out
//     again after it, made when the thread comes to the folder and removed when it leaves;
//   - the same with that file under one fixed name: no name per table, no renames, no folder sync.
// The tables are listed folder by folder, as a folder search lists them. Everything it writes
// is removed again.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchFiles.h"
#include "platform/Files.h"

namespace {

using namespace bench;

constexpr int TABLES = 2000;
constexpr int FOLDERS = 20;
constexpr std::size_t TABLE_BYTES = 50'000;
constexpr std::size_t HEAD_BYTES = 64;
constexpr std::size_t MARK_BYTES = 21;
constexpr int THREADS = 30;

void writeAt(int fd, const std::vector<char>& bytes, std::size_t length, off_t at, const std::string& what)
{
    if (::pwrite(fd, bytes.data(), length, at) != static_cast<ssize_t>(length))
        fail(what);
}

void syncOrFail(int fd, const std::string& what)
{
    if (::fdatasync(fd) != 0)
        fail(what);
}

void syncFolder(const std::string& folder)
{
    if (!platform::syncFolder(folder))
        fail(folder);
}

void renameOrFail(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(from);
}

enum class Journal { NewPerTable, KeptRenamed, KeptFixed };

struct Table {
    std::string folder;
    std::string path;
};

// One thread's journal file, kept for the tables of one folder while they come in a row.
struct KeptJournal {
    int fd = -1;
    std::string folder;
    std::string path;

    void drop()
    {
        if (fd >= 0 && (::close(fd) != 0 || ::unlink(path.c_str()) != 0))
            fail(path);
        fd = -1;
    }
    void takeFor(const std::string& tableFolder, int thread)
    {
        if (fd >= 0 && folder == tableFolder)
            return;
        drop();
        folder = tableFolder;
        path = folder + "/.kept" + std::to_string(thread);
        fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        if (fd < 0)
            fail(path);
    }
};

// One table's file steps. `kept` is the thread's journal file where the journal is kept.
void tableSteps(const Table& table, Journal journal, KeptJournal& kept, int thread, std::vector<char>& bytes)
{
    const int fd = openOrFail(table.path, O_RDWR);
    if (::pread(fd, bytes.data(), TABLE_BYTES, 0) != static_cast<ssize_t>(TABLE_BYTES))
        fail(table.path);
    const std::string name = table.path + ".journal";
    int jfd = -1;
    if (journal == Journal::NewPerTable) {
        const std::string temporary = name + ".new";
        jfd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        if (jfd < 0)
            fail(temporary);
        writeAt(jfd, bytes, HEAD_BYTES, 0, name);
        renameOrFail(temporary, name);
    } else {
        kept.takeFor(table.folder, thread);
        jfd = kept.fd;
        writeAt(jfd, bytes, HEAD_BYTES, 0, name);
        if (journal == Journal::KeptRenamed)
            renameOrFail(kept.path, name);
    }
    const std::size_t entries = TABLE_BYTES / 2;
    writeAt(jfd, bytes, entries, HEAD_BYTES, name);
    syncOrFail(jfd, name);
    const off_t sealAt = static_cast<off_t>(HEAD_BYTES + entries);
    writeAt(jfd, bytes, MARK_BYTES, sealAt, name);
    if (journal != Journal::NewPerTable && ::ftruncate(jfd, sealAt + static_cast<off_t>(MARK_BYTES)) != 0)
        fail(name);
    syncOrFail(jfd, name);
    if (journal != Journal::KeptFixed)
        syncFolder(table.folder);
    writeAt(fd, bytes, TABLE_BYTES, 0, table.path);
    syncOrFail(fd, table.path);
    writeAt(jfd, bytes, MARK_BYTES, sealAt, name);
    syncOrFail(jfd, name);
    if (journal == Journal::NewPerTable) {
        closeOrFail(jfd, false, name);
        if (::unlink(name.c_str()) != 0)
            fail(name);
    } else if (journal == Journal::KeptRenamed) {
        renameOrFail(name, kept.path);
    }
    closeOrFail(fd, false, table.path);
}

// The tables' steps, THREADS at a time.
void runAll(const std::vector<Table>& tables, Journal journal)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&](int thread) {
        std::vector<char> bytes(TABLE_BYTES);
        KeptJournal kept;
        for (std::size_t i; (i = next++) < tables.size();)
            tableSteps(tables[i], journal, kept, thread, bytes);
        kept.drop();
    };
    std::vector<std::thread> pool;
    for (int thread = 0; thread < THREADS; ++thread)
        pool.emplace_back(work, thread);
    for (std::thread& thread : pool)
        thread.join();
}

std::vector<Table> writeTables(const std::string& root)
{
    std::vector<Table> tables;
    const std::vector<char> bytes(TABLE_BYTES, 'x');
    for (int i = 0; i < TABLES; ++i) {
        const std::string folder = root + "/f" + std::to_string(i / (TABLES / FOLDERS));
        std::filesystem::create_directories(folder);
        tables.push_back({folder, folder + "/t" + std::to_string(i) + ".dbf"});
        const int fd = openOrFail(tables.back().path, O_CREAT | O_TRUNC | O_WRONLY);
        writeAt(fd, bytes, TABLE_BYTES, 0, tables.back().path);
        closeOrFail(fd, false, tables.back().path);
    }
    return tables;
}

constexpr std::size_t BIG_BYTES = 170'000'000;
constexpr std::size_t WINDOW_BYTES = BLOCK_BYTES;

// Reads the file window by window; each window's bytes handed to `use` with its offset.
void readWindows(int fd, std::vector<char>& window, const std::function<void(std::size_t, std::size_t)>& use)
{
    for (std::size_t at = 0; at < BIG_BYTES; at += WINDOW_BYTES) {
        const std::size_t length = std::min(WINDOW_BYTES, BIG_BYTES - at);
        if (::pread(fd, window.data(), length, static_cast<off_t>(at)) != static_cast<ssize_t>(length))
            fail("read");
        use(at, length);
    }
}

void bigFileSteps(const std::string& path, const std::string& folder)
{
    std::vector<char> window(WINDOW_BYTES);
    const int fd = openOrFail(path, O_RDWR);
    const auto writeEarly = [&](int to, std::size_t length, off_t at, const std::string& what) {
        writeAt(to, window, length, at, what);
        ::sync_file_range(to, at, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    };
    readWindows(fd, window, [](std::size_t, std::size_t) {});
    const std::string journal = path + ".journal";
    const int jfd = openOrFail(journal, O_CREAT | O_EXCL | O_RDWR);
    off_t end = 0;
    readWindows(fd, window, [&](std::size_t, std::size_t length) {
        writeEarly(jfd, length / 2, end, journal);
        end += static_cast<off_t>(length / 2);
    });
    syncOrFail(jfd, journal);
    writeAt(jfd, window, MARK_BYTES, end, journal);
    syncOrFail(jfd, journal);
    syncFolder(folder);
    readWindows(fd, window,
                [&](std::size_t at, std::size_t length) { writeEarly(fd, length, static_cast<off_t>(at), path); });
    syncOrFail(fd, path);
    writeAt(jfd, window, MARK_BYTES, end, journal);
    closeOrFail(jfd, true, journal);
    if (::unlink(journal.c_str()) != 0)
        fail(journal);
    closeOrFail(fd, false, path);
}

void bigFile(const std::string& root)
{
    std::filesystem::create_directories(root);
    const std::string path = root + "/big";
    {
        const std::vector<char> bytes(WINDOW_BYTES, 'x');
        const int fd = openOrFail(path, O_CREAT | O_TRUNC | O_WRONLY);
        for (std::size_t at = 0; at < BIG_BYTES; at += WINDOW_BYTES)
            writeAt(fd, bytes, std::min(WINDOW_BYTES, BIG_BYTES - at), static_cast<off_t>(at), path);
        closeOrFail(fd, false, path);
    }
    const std::vector<double> best = bestInTurns({
        [&](int) { readAndWriteBack(path, true); },
        [&](int) { bigFileSteps(path, root); },
    });
    std::printf("a file of %zu bytes, best of five:\n", BIG_BYTES);
    std::printf("  %-55s: %.3f s\n", "durable in-place floor", best[0]);
    std::printf("  %-55s: %.3f s  (%.2f x the floor)\n", "the recoding's file steps", best[1], best[1] / best[0]);
    std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc > 1 ? std::filesystem::path(argv[1])
                                                : std::filesystem::temp_directory_path();
    const std::string root = (base / ("table_files_bench." + std::to_string(::getpid()))).string();
    bigFile(root);
    const std::vector<Table> tables = writeTables(root);
    std::vector<std::string> paths;
    for (const Table& table : tables)
        paths.push_back(table.path);
    const std::vector<double> best = bestInTurns({
        [&](int) { readAndWriteBackEach(paths, true); },
        [&](int) { runAll(tables, Journal::NewPerTable); },
        [&](int) { runAll(tables, Journal::KeptRenamed); },
        [&](int) { runAll(tables, Journal::KeptFixed); },
    });
    const struct {
        const char* what;
        int atATime;
    } ways[] = {
        {"durable loop, one table after another", 1},
        {"the recoding's steps, a new journal per table", THREADS},
        {"the same, a journal file kept and renamed in and out", THREADS},
        {"the same, a kept journal under one fixed name", THREADS},
    };
    std::printf("%d tables of %zu bytes in %d folders, the file steps alone, best of five:\n", TABLES, TABLE_BYTES,
                FOLDERS);
    for (std::size_t way = 0; way < std::size(ways); ++way)
        std::printf("  %-55s (%2d at a time): %.3f s  (%.2f x the durable loop)\n", ways[way].what, ways[way].atATime,
                    best[way], best[way] / best[0]);
    std::filesystem::remove_all(root);
    return 0;
}
