// The rollback of an interrupted recoding, run by hand:
//
//   rollback_bench prepare FOLDER   writes FOLDER/big.dbf, a table of 36,000 records (about 6 MB)
//                                   of CP866 text, recoded to CP1251 all but its header, with the
//                                   sealed journal its recoding leaves: the state of a recoding
//                                   cut off just before its header is written
//   rollback_bench undo FOLDER      rolls that journal back, prints how long it took, and checks
//                                   that the table is as it was
//
// Run `undo` under `strace -c` to count its reads, writes and flushes. Nothing else is measured.
#include <cstdio>
#include <cstring>
#include <string>

#include "BenchFiles.h"
#include "recode/JournalRollback.h"
#include "recode/RecodeJournal.h"
#include "text/CodePageTables.h"

namespace {

using namespace bench;

constexpr int RECORDS = 36'000;
constexpr std::size_t HEADER_BYTES = 32 * 4 + 1;
constexpr std::size_t RECORD_BYTES = 170;

// Russian words in code page 866.
const char* const WORDS[] = {"\x8F\xA5\xE2\xE0\xAE\xA2",
                             "\x88\xA2\xA0\xAD\xAE\xA2",
                             "\x8C\xAE\xE1\xAA\xA2\xA0",
                             "\xE3\xAB\xA8\xE6\xA0",
                             "\xA4\xAE\xAC",
                             "\xAA\xA2\xA0\xE0\xE2\xA8\xE0\xA0"};

std::string originalTable()
{
    std::string table(HEADER_BYTES, '\0');
    table[0] = 0x03;
    table[HEADER_BYTES - 1] = '\r';
    for (int r = 0; r < RECORDS; ++r) {
        // Spaces as chars: g++ 12 -O3 warns wrongly of " " + a string (-Wrestrict).
        std::string record = ' ' + std::to_string(r) + ' ';
        for (int word = 0; record.size() < RECORD_BYTES - 10; ++word)
            record += std::string(WORDS[(r + word * 5) % 6]) + (word % 3 == 2 ? ", " : " ");
        record.resize(RECORD_BYTES, ' ');
        table += record;
    }
    return table;
}

std::string recoded(std::string bytes)
{
    for (char& c : bytes)
        c = static_cast<char>(codepages::OEM_TO_ANSI[static_cast<unsigned char>(c)]);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    const int fd = openOrFail(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail(path);
    closeOrFail(fd, true, path);
}

void prepare(const std::string& folder)
{
    const std::string original = originalTable();
    const std::string changed = recoded(original);
    writeFile(folder + "/original.dbf", original);
    const std::string table = folder + "/big.dbf";
    JournalWriter journal;
    std::string reason;
    if (!beginJournal(journal, table, JournalHead{original.size(), "", "", ""}, reason))
        fail(reason);
    // The recoding's windows: 2 MiB of whole records each, then the header.
    const std::size_t window = (BLOCK_BYTES / RECORD_BYTES) * RECORD_BYTES;
    for (std::size_t at = HEADER_BYTES; at < original.size(); at += window) {
        const std::size_t length = std::min(window, original.size() - at);
        if (!journalChanges(journal, JournalTarget::Table, at, original.data() + at, changed.data() + at, length,
                            reason))
            fail(reason);
    }
    if (!journalChanges(journal, JournalTarget::Table, 0, original.data(), "\x03\x7B", 2, reason)
        || !commitJournal(journal, reason))
        fail(reason);
    writeFile(table, original.substr(0, HEADER_BYTES) + changed.substr(HEADER_BYTES));
    letGoOfJournal(journal);
}

void undo(const std::string& folder)
{
    const std::string table = folder + "/big.dbf";
    recode::Storage& storage = recode::systemStorage();
    platform::OpenedFile opened = storage.openForUpdate(table);
    if (!opened.file)
        fail(table + ": " + opened.reason);
    std::string reason;
    Rollback outcome = Rollback::Failed;
    const double time = seconds([&] { outcome = rollBackJournal(storage, table, *opened.file, folder, reason); });
    if (outcome != Rollback::RolledBack)
        fail("rollback: " + reason);
    std::string now(originalTable().size(), '\0');
    if (opened.file->readAt(0, now.data(), now.size()) != now.size() || now != originalTable())
        fail("the table is not as it was");
    std::printf("rolled back %zu bytes in %.3f s\n", now.size(), time);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "prepare") != 0 && std::strcmp(argv[1], "undo") != 0)) {
        std::fprintf(stderr, "usage: rollback_bench prepare|undo FOLDER\n");
        return 2;
    }
    const std::string folder = platform::absolutePath(argv[2]);
    if (std::strcmp(argv[1], "prepare") == 0)
        prepare(folder);
    else
        undo(folder);
    return 0;
}
