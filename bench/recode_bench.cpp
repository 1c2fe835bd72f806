// Recoding speed and memory, run by hand:
//
//   recode_bench [FOLDER [big|small|memo|profile]]
//
// Writes a table of 1,000,000 records (about 170 MB) into FOLDER (default: a new temporary
// folder) and prints, each the best of several runs: the in-place floor (the file read in 2 MiB
// blocks and written back), cp of it to a new file, the recoding with its journal, and the peak
// resident memory; then 2,000 tables of 50 KB recoded one after the other against a loop that
// reads and writes back each; then a table with a memo of about 200 bytes per record, recoded
// with its memo file, against cp of both; each also against its durable peers (the same, then
// fdatasync). A section named after FOLDER runs alone; "profile" recodes the big table ten times
// and measures nothing else. Everything it writes is removed again.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "BenchFiles.h"
#include "BenchTables.h"
#include "MassJob.h"
#include "job/TablePool.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"
#include "recode/TablePass.h"
#include "text/CodePageTables.h"
#include "text/classifier/TextClassifier.h"
#include "text/translation/ByteTranslation.h"

namespace {

using namespace bench;

// At the 170-byte record that FIELDS adds up to, this makes a table of 225 header bytes,
// 170,000,000 record bytes and one closing byte.
constexpr int RECORDS = 1'000'000;

// Writes the big table through one buffer, so that memory use stays near half a block however many
// records there are. This matters because the peak memory printed later belongs to the whole
// process and includes this step. The code relies on fail() not returning, since the file is used
// right after the null check.
void writeTable(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        fail(path);
    std::string chunk = header(recordLengthOfFields(), RECORDS);
    for (int r = 0; r < RECORDS; ++r) {
        appendRecord(chunk, r);
        // The check comes after a whole record was added, so the buffer may pass the limit by up
        // to one record. Clearing it afterwards starts the next batch empty.
        if (chunk.size() >= BLOCK_BYTES / 2) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size())
                fail(path);
            chunk.clear();
        }
    }
    // The end-of-file byte follows the last record. The write below also carries the records left
    // since the last flush, and fclose is checked because buffered data may fail to reach the file
    // only then.
    chunk += '\x1A';
    if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size() || std::fclose(file) != 0)
        fail(path);
}

// What cp does: the file read in large blocks and written to a new file.
void copyToNewFile(const std::string& from, const std::string& to, bool durable)
{
    const int source = openOrFail(from, O_RDONLY);
    // O_TRUNC lets each round write over the copy left by the round before, so the caller removes
    // it only once, after the last round.
    const int target = openOrFail(to, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char> block(BLOCK_BYTES);
    for (;;) {
        const ssize_t n = ::read(source, block.data(), block.size());
        if (n < 0)
            fail(from);
        if (n == 0)
            break;
        // A short write counts as a failure and is not continued, so a full disk ends the
        // benchmark instead of giving a time for a partial copy.
        if (::write(target, block.data(), static_cast<std::size_t>(n)) != n)
            fail(to);
    }
    if (::close(source) != 0)
        fail(from);
    // Only the target can need syncing, as the source was just read. This is the one step in which
    // the durable copy differs from the plain one.
    closeOrFail(target, durable, to);
}

// The work each pass of a recoding does in memory, on the table's windows of whole records (about
// 2 MiB) already read, each window whole: its bytes counted (the reading pass), its text's upper
// bytes found through the records' mask and their runs put in the journal and written (the
// journal's pass), its bytes translated (the writing pass). Seconds for each.
struct PassWork {
    double counting = 0;
    double journalling = 0;
    double translating = 0;
};

// Times the three kinds of work on the same windows and adds them up, leaving the table reads
// outside the timers. The translated bytes stay in memory and are never written back, so the table
// file is unchanged. The journal does go to disk in `folder`, and its write is part of the
// journalling time.
PassWork passWork(const std::string& path, const std::string& folder)
{
    // The table's windows of whole records, its text found through the mask of its records' text,
    // as the journal's pass finds it.
    platform::OpenedFile table = platform::openForReading(path);
    TableStructure structure;
    std::string reason;
    if (!table.file || readTableStructure(*table.file, structure, reason) != StructureStatus::Sound)
        fail(path);
    // The mask is worked out once and used for every window. That holds only because each window
    // starts at the first byte of a record.
    const std::vector<std::uint64_t> textBits = recordTextBits(structure, RecordLayout(structure));
    // Rounded down to whole records: with 170-byte records, 2,097,152 bytes hold 12,336 of them,
    // so the window is 2,097,120 bytes long.
    std::vector<char> window(BLOCK_BYTES / structure.recordLength * structure.recordLength);
    JournalWriter journal;
    if (!beginJournal(journal, folder + "/passes.dbf", JournalHead{}, reason))
        fail(reason);
    PassWork work;
    TextEvidence evidence;
    for (off_t offset = structure.headerLength;;) {
        const std::optional<std::size_t> n =
            table.file->readAt(static_cast<std::uint64_t>(offset), window.data(), window.size());
        if (!n)
            fail(path);
        // Drops what does not make a whole record. In the big table the last window reads 784
        // records and the end byte, 133,281 bytes, and keeps 133,280. The next read finds only the
        // end byte, so the length becomes 0 and the loop stops.
        const std::size_t length = *n / structure.recordLength * structure.recordLength;
        if (length == 0)
            break;
        // The order of the three steps matters. Counting and the search for runs need the original
        // bytes, while the translation overwrites the window in place and so has to come last.
        work.counting += seconds([&] { addText(evidence, window.data(), length); });
        work.journalling += seconds([&] {
            if (!appendRuns(journal, JournalTarget::Table, static_cast<std::uint64_t>(offset), window.data(),
                            upperTextRuns(window.data(), length, textBits), reason))
                fail(reason);
        });
        work.translating += seconds([&] { translateBytes(codepages::OEM_TO_ANSI, window.data(), length); });
        offset += static_cast<off_t>(length);
    }
    if (!removeJournal(journal, reason, false))
        fail(reason);
    return work;
}

constexpr int SMALL_TABLES = 2000;
constexpr int SMALL_FOLDERS = 20;

// The unit in which the memo file is addressed. The records store block numbers, not byte offsets,
// so every memo has to start at a multiple of it.
constexpr std::uint32_t MEMO_BLOCK = 64;

// Overwrites four bytes that must already exist. The memo file stores its numbers highest byte
// first, unlike the table header: 200 becomes 00 00 00 C8.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

// A FoxPro table of 1,000,000 records, each with a name and a memo of about 200 bytes of CP866
// text in the .fpt beside it.
void writeMemoTable(const std::string& table, const std::string& memo)
{
    std::FILE* tableFile = std::fopen(table.c_str(), "wb");
    std::FILE* memoFile = std::fopen(memo.c_str(), "wb");
    if (tableFile == nullptr || memoFile == nullptr)
        fail(table);
    // The deletion mark, the name and the 10-character block number make 51 bytes, and the header
    // is 97. Both fit in one byte, so the high bytes at 9 and 11 can stay zero.
    const int recordLength = 1 + 40 + 10;
    std::string head(32, '\0');
    head[0] = static_cast<char>(0xF5);
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<char>((RECORDS >> (8 * i)) & 0xFF);
    const int headerLength = 32 + 64 + 1;
    head[8] = static_cast<char>(headerLength);
    head[10] = static_cast<char>(recordLength);
    head[29] = 0x26;
    for (const auto& [name, type, width] : {std::tuple{"NAME", 'C', 40}, std::tuple{"NOTES", 'M', 10}}) {
        std::string descriptor(32, '\0');
        std::memcpy(descriptor.data(), name, std::strlen(name));
        descriptor[11] = type;
        descriptor[16] = static_cast<char>(width);
        head += descriptor;
    }
    head += '\r';
    // Space for the memo file's header, written as zeros first because the next free block is
    // known only at the end. The first memo therefore starts at block 512 / 64 = 8.
    std::string memoChunk(512, '\0');
    std::uint32_t block = 512 / MEMO_BLOCK;
    std::string chunk = head;
    for (int r = 0; r < RECORDS; ++r) {
        std::string text = words(r, 12) + ", " + std::to_string(r) + ". " + words(r + 5, 14);
        // Every memo is brought to exactly 200 bytes. Most texts are padded, but some are cut:
        // record 7 has 93 + 2 + 1 + 2 + 103 = 201 bytes and loses its last one.
        text.resize(200, ' ');
        std::string memoBlock(8, '\0');
        putBigEndian(memoBlock, 0, 1);
        putBigEndian(memoBlock, 4, static_cast<std::uint32_t>(text.size()));
        memoBlock += text;
        // Rounds up to whole blocks: 8 bytes of memo header and 200 of text make 208, which become
        // 256, or 4 blocks. The length stored before the text remains 200, so the zero filling is
        // not part of the memo.
        memoBlock.resize((memoBlock.size() + MEMO_BLOCK - 1) / MEMO_BLOCK * MEMO_BLOCK, '\0');
        chunk += r % 50 == 0 ? '*' : ' ';
        putField(chunk, words(r, 3), 40);
        // The record points to its memo by the block number in decimal digits, right-aligned. It
        // must be taken before `block` moves on: record 0 gets 8, record 1 gets 12, record r gets
        // 8 + 4r.
        const std::string number = std::to_string(block);
        putField(chunk, std::string(10 - number.size(), ' ') + number, 10);
        block += static_cast<std::uint32_t>(memoBlock.size() / MEMO_BLOCK);
        memoChunk += memoBlock;
        if (memoChunk.size() >= BLOCK_BYTES) {
            if (std::fwrite(memoChunk.data(), 1, memoChunk.size(), memoFile) != memoChunk.size())
                fail(memo);
            memoChunk.clear();
        }
        if (chunk.size() >= BLOCK_BYTES) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), tableFile) != chunk.size())
                fail(table);
            chunk.clear();
        }
    }
    chunk += '\x1A';
    if (std::fwrite(chunk.data(), 1, chunk.size(), tableFile) != chunk.size() || std::fclose(tableFile) != 0)
        fail(table);
    if (std::fwrite(memoChunk.data(), 1, memoChunk.size(), memoFile) != memoChunk.size())
        fail(memo);
    // The header: the next free block, and the block size.
    std::string memoHeader(8, '\0');
    // After the last record `block` is 8 + 4 * 1,000,000 = 4,000,008, which is the file's length
    // of 256,000,512 bytes divided by 64. It goes over the zeros written at the start, hence the
    // seek back below.
    putBigEndian(memoHeader, 0, block);
    memoHeader[6] = 0;
    memoHeader[7] = static_cast<char>(MEMO_BLOCK);
    if (std::fseek(memoFile, 0, SEEK_SET) != 0 || std::fwrite(memoHeader.data(), 1, 8, memoFile) != 8
        || std::fclose(memoFile) != 0)
        fail(memo);
}

// The result kept of two: Recoded unless either is another.
int worse(int kept, int next) { return next != Recoded ? next : kept; }

// The big table recoded ten times and nothing else, for a profiler to watch.
int recodingsAlone(const std::string& folder)
{
    const std::string path = folder + "/bench.dbf";
    writeTable(path);
    ::sync();
    // The sync before this writes out the freshly made table, so that its writeback does not fall
    // into the measured time.
    int result = Recoded;
    const double time = seconds([&] {
        // The direction changes with every run, even runs going to Windows, because a table
        // already recoded is no valid source for the same direction. Ten runs bring it back to its
        // first code page.
        for (int run = 0; run < 10; ++run)
            result = worse(result, QUORVEXSUB(path, run % 2 == 0));
    });
    std::printf("ten recodings of the big table: %.3f s\n", time);
    std::filesystem::remove(path);
    return result;
}

// Each section returns Recoded, or the last other result its recodings gave.
int bigTable(const std::string& folder)
{
    int result = Recoded;
    const std::string path = folder + "/bench.dbf";

    writeTable(path);

    std::printf("table: %s, %d records, %ju bytes\n", path.c_str(), RECORDS,
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)));

    // The recodings alternate in direction, so that each finds its source page.
    const std::string copy = folder + "/copy.dbf";
    // The times come back in the order of these entries, and the prints below pick them by number:
    // 0 and 1 the plain floor and cp, 2 and 3 their durable forms, 4 the recoding, 5 the reading
    // pass. An entry added or moved means changing those numbers too.
    const std::vector<double> big = bestInTurns({
        [&](int) { readAndWriteBack(path, false); },
        [&](int) { copyToNewFile(path, copy, false); },
        [&](int) { readAndWriteBack(path, true); },
        [&](int) { copyToNewFile(path, copy, true); },
        [&](int run) {
            const int r = QUORVEXSUB(path, run % 2 == 0);
            if (r != Recoded)
                result = r;
        },
        // The reading pass alone, the text classified: what --check does.
        [&](int) {
            // Whatever the check returned, a result other than Recoded is reported as OpenFailed,
            // so the exit status shows that it failed but not why.
            if (CHECKTABLE(path) != Recoded)
                result = OpenFailed;
        },
    });
    std::filesystem::remove(copy);
    const double tableBytes = static_cast<double>(std::filesystem::file_size(path));
    // Taken before passWork so that its window and journal do not count. The figure is the highest
    // the process has reached so far, including the writing of the table and the copies. Linux
    // gives it in KiB, hence the division by 1024.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double recode = big[4];
    std::printf("in-place floor (read, write back):  %.3f s\n", big[0]);
    std::printf("cp to a new file:                   %.3f s\n", big[1]);
    std::printf("durable in-place floor (fdatasync): %.3f s\n", big[2]);
    std::printf("durable copy (new file, fdatasync): %.3f s\n", big[3]);
    std::printf("recoding with its journal:          %.3f s  (%.2f x durable floor, %.2f x durable copy; %.2f x cp)\n",
                recode, recode / big[2], recode / big[3], recode / big[1]);
    std::printf("reading pass alone (text classified): %.3f s  (%.2f GB/s)\n", big[5], tableBytes / big[5] / 1e9);
    std::printf("peak resident memory:               %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    // Needs the table still on disk, so the removal comes after it.
    const PassWork work = passWork(path, folder);
    std::printf(
        "in memory: the text counted %.2f GB/s, the journal's runs (upper bytes found, put in, written)"
        " %.2f GB/s, the translation %.2f GB/s\n",
        tableBytes / work.counting / 1e9, tableBytes / work.journalling / 1e9, tableBytes / work.translating / 1e9);
    std::filesystem::remove(path);

    return result;
}

int smallTables(const std::string& folder)
{
    int result = Recoded;
    const std::vector<std::string> small = writeSmallTables(folder + "/tree", SMALL_TABLES, SMALL_FOLDERS);
    const std::vector<double> many = bestInTurns({
                                                     [&](int) { readAndWriteBackEach(small, false); },
                                                     [&](int) { readAndWriteBackEach(small, true); },
                                                     // Each round recodes them to Windows and the mass job back.
                                                     [&](int) {
                                                         for (const std::string& table : small) {
                                                             const int r = QUORVEXSUB(table, true);
                                                             if (r != Recoded)
                                                                 result = r;
                                                         }
                                                     },
                                                     [&](int) {
                                                         const int r = massJob(small, folder + "/tree", false);
                                                         if (r != Recoded)
                                                             result = r;
                                                     },
                                                 },
                                                 3);
    std::printf("2,000 tables of 50 KB, read and written back each:  %.3f s\n", many[0]);
    std::printf("  the same, each fdatasynced, one after the other:  %.3f s\n", many[1]);
    std::printf("2,000 tables of 50 KB recoded one after the other: %.3f s  (%.2f x the durable loop)\n", many[2],
                many[2] / many[1]);
    std::printf("2,000 tables of 50 KB recoded by a mass job (%u at a time): %.3f s  (%.2f x the durable loop)\n",
                tablePoolSize(SMALL_TABLES), many[3], many[3] / many[1]);
    std::filesystem::remove_all(folder + "/tree");

    return result;
}

int memoTable(const std::string& folder)
{
    int result = Recoded;
    // The two files share a name and differ in their extension. The recoding below is given only
    // the table's path, so this pairing is how the memo file belongs to it.
    const std::string memoTable = folder + "/memo.dbf";
    const std::string memo = folder + "/memo.fpt";
    writeMemoTable(memoTable, memo);
    const auto copyBoth = [&](bool durable) {
        copyToNewFile(memoTable, folder + "/copy.dbf", durable);
        copyToNewFile(memo, folder + "/copy.fpt", durable);
    };
    // Both files are copied in each entry, because the recoding changes both and the ratios
    // compare the same amount of data.
    const std::vector<double> memos = bestInTurns({
                                                      [&](int) { copyBoth(false); },
                                                      [&](int) { copyBoth(true); },
                                                      [&](int run) {
                                                          const int r = QUORVEXSUB(memoTable, run % 2 == 0);
                                                          if (r != Recoded)
                                                              result = r;
                                                      },
                                                  },
                                                  3);
    std::filesystem::remove(folder + "/copy.dbf");
    std::filesystem::remove(folder + "/copy.fpt");
    // The sizes are read here, so both files must still exist; they are removed only after the
    // last line is printed.
    std::printf("memo table (%ju + %ju bytes), cp of both: %.3f s\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(memoTable)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(memo)), memos[0]);
    std::printf("  durable copy of both (fdatasync):     %.3f s\n", memos[1]);
    std::printf("memo table recoded with its memo file:   %.3f s  (%.2f x durable copy, %.2f x cp)\n", memos[2],
                memos[2] / memos[1], memos[2] / memos[0]);
    std::filesystem::remove(memoTable);
    std::filesystem::remove(memo);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const WorkFolder written = workFolder(argc, argv, "recode-bench");
    const std::string& folder = written.path;
    const std::string only = argc > 2 ? argv[2] : "";
    if (!only.empty() && only != "big" && only != "small" && only != "memo" && only != "profile") {
        std::fprintf(stderr, "no section %s: big, small, memo or profile\n", only.c_str());
        return 2;
    }
    const auto runs = [&](const char* section) { return only.empty() || only == section; };
    int result = Recoded;
    rusage usage{};
    if (runs("big"))
        result = worse(result, bigTable(folder));
    if (runs("small"))
        result = worse(result, smallTables(folder));
    if (runs("memo"))
        result = worse(result, memoTable(folder));
    if (only == "profile")
        result = worse(result, recodingsAlone(folder));
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory after all:     %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("result of the recodings: %d\n", result);
    if (written.own)
        std::filesystem::remove(folder);
    return result == Recoded ? 0 : 1;
}
