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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int TABLES = 2000;
constexpr int FOLDERS = 20;
constexpr std::size_t TABLE_BYTES = 50'000;
constexpr std::size_t HEAD_BYTES = 64;
constexpr std::size_t MARK_BYTES = 21;
constexpr int THREADS = 30;

[[noreturn]] void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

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
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        fail(folder);
}

void renameOrFail(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(from);
}

enum class Journal { None, NewPerTable, KeptRenamed, KeptFixed };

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
    const int fd = ::open(table.path.c_str(), O_RDWR);
    if (fd < 0 || ::pread(fd, bytes.data(), TABLE_BYTES, 0) != static_cast<ssize_t>(TABLE_BYTES))
        fail(table.path);
    if (journal == Journal::None) {
        writeAt(fd, bytes, TABLE_BYTES, 0, table.path);
        syncOrFail(fd, table.path);
        ::close(fd);
        return;
    }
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
        ::close(jfd);
        if (::unlink(name.c_str()) != 0)
            fail(name);
    } else if (journal == Journal::KeptRenamed) {
        renameOrFail(name, kept.path);
    }
    ::close(fd);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runAll(const std::vector<Table>& tables, Journal journal, int threads)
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
    for (int thread = 0; thread < threads; ++thread)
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
        const int fd = ::open(tables.back().path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0)
            fail(tables.back().path);
        writeAt(fd, bytes, TABLE_BYTES, 0, tables.back().path);
        ::close(fd);
    }
    return tables;
}

constexpr std::size_t BIG_BYTES = 170'000'000;
constexpr std::size_t WINDOW_BYTES = std::size_t{2} << 20;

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

void bigFileSteps(const std::string& path, const std::string& folder, bool withJournal)
{
    std::vector<char> window(WINDOW_BYTES);
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0)
        fail(path);
    const auto writeEarly = [&](int to, std::size_t length, off_t at, const std::string& what) {
        writeAt(to, window, length, at, what);
        ::sync_file_range(to, at, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    };
    if (!withJournal) {
        readWindows(fd, window, [&](std::size_t at, std::size_t length) {
            writeAt(fd, window, length, static_cast<off_t>(at), path);
        });
        syncOrFail(fd, path);
        ::close(fd);
        return;
    }
    readWindows(fd, window, [](std::size_t, std::size_t) {});
    const std::string journal = path + ".journal";
    const int jfd = ::open(journal.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (jfd < 0)
        fail(journal);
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
    syncOrFail(jfd, journal);
    ::close(jfd);
    if (::unlink(journal.c_str()) != 0)
        fail(journal);
    ::close(fd);
}

void bigFile(const std::string& root)
{
    std::filesystem::create_directories(root);
    const std::string path = root + "/big";
    {
        const std::vector<char> bytes(WINDOW_BYTES, 'x');
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0)
            fail(path);
        for (std::size_t at = 0; at < BIG_BYTES; at += WINDOW_BYTES)
            writeAt(fd, bytes, std::min(WINDOW_BYTES, BIG_BYTES - at), static_cast<off_t>(at), path);
        ::close(fd);
    }
    double best[2] = {0, 0};
    for (int round = 0; round < 5; ++round) {
        for (int way = 0; way < 2; ++way) {
            ::sync();
            const double time = seconds([&] { bigFileSteps(path, root, way == 1); });
            best[way] = round == 0 ? time : std::min(best[way], time);
        }
    }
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
    struct Way {
        const char* what;
        Journal journal;
        int threads;
        double best = 0;
    };
    Way ways[] = {
        {"durable loop, one table after another", Journal::None, 1},
        {"the recoding's steps, a new journal per table", Journal::NewPerTable, THREADS},
        {"the same, a journal file kept and renamed in and out", Journal::KeptRenamed, THREADS},
        {"the same, a kept journal under one fixed name", Journal::KeptFixed, THREADS},
    };
    for (int round = 0; round < 5; ++round) {
        for (Way& way : ways) {
            ::sync();
            const double time = seconds([&] { runAll(tables, way.journal, way.threads); });
            way.best = round == 0 ? time : std::min(way.best, time);
        }
    }
    std::printf("%d tables of %zu bytes in %d folders, the file steps alone, best of five:\n", TABLES, TABLE_BYTES,
                FOLDERS);
    for (const Way& way : ways)
        std::printf("  %-55s (%2d at a time): %.3f s  (%.2f x the durable loop)\n", way.what, way.threads, way.best,
                    way.best / ways[0].best);
    std::filesystem::remove_all(root);
    return 0;
}
