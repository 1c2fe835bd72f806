// Recoding speed and memory, run by hand:
//
//   recode_bench [FOLDER]
//
// Writes a table of 1,000,000 records (about 170 MB) into FOLDER (default: a new temporary
// folder) and prints, each the best of several runs: the in-place floor (the file read in 2 MiB
// blocks and written back), cp of it to a new file, the recoding with its journal, and the peak
// resident memory; then 2,000 tables of 50 KB recoded one after the other against a loop that
// reads and writes back each; then a table with a memo of about 200 bytes per record, recoded
// with its memo file, against cp of both. Everything it writes is removed again.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <tuple>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "job/JobSettings.h"
#include "recode/QuorvexSub.h"

namespace {

constexpr int RECORDS = 1'000'000;
constexpr std::size_t BLOCK_BYTES = std::size_t{2} << 20;

struct Field {
    const char* name;
    char type;
    int width;
};
constexpr Field FIELDS[] = {{"NAME", 'C', 40},   {"ADDRESS", 'C', 80}, {"NOTE", 'C', 30},
                            {"AMOUNT", 'N', 10}, {"SINCE", 'D', 8},    {"ACTIVE", 'L', 1}};

// Russian words in code page 866.
const char* const WORDS[] = {"\x8F\xA5\xE2\xE0\xAE\xA2",
                             "\x88\xA2\xA0\xAD\xAE\xA2",
                             "\x8C\xAE\xE1\xAA\xA2\xA0",
                             "\xE3\xAB\xA8\xE6\xA0",
                             "\xA4\xAE\xAC",
                             "\x91\xA8\xA4\xAE\xE0\xAE\xA2",
                             "\xAA\xA2\xA0\xE0\xE2\xA8\xE0\xA0",
                             "\x8D\xAE\xA2\xAE\xE1\xA8\xA1\xA8\xE0\xE1\xAA"};
constexpr int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

void putField(std::string& record, std::string text, int width)
{
    text.resize(static_cast<std::size_t>(width), ' ');
    record += text;
}

std::string words(int seed, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += WORDS[(seed + i * 3) % WORD_COUNT];
    }
    return text;
}

std::string header(int recordLength, int records)
{
    const int fields = sizeof FIELDS / sizeof FIELDS[0];
    const int headerLength = 32 + 32 * fields + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 123;
    bytes[2] = 4;
    bytes[3] = 5;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = 0x65;
    for (const Field& field : FIELDS) {
        std::string descriptor(32, '\0');
        std::memcpy(descriptor.data(), field.name, std::strlen(field.name));
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.width);
        bytes += descriptor;
    }
    return bytes + '\r';
}

void appendRecord(std::string& chunk, int r)
{
    chunk += r % 50 == 0 ? '*' : ' ';
    putField(chunk, words(r, 3), 40);
    putField(chunk, "  " + std::to_string(r % 997) + ", " + words(r + 1, 6), 80);
    putField(chunk, words(r + 2, 2), 30);
    const std::string amount = std::to_string(r);
    putField(chunk, std::string(10 - amount.size(), ' ') + amount, 10);
    putField(chunk, "20230405", 8);
    putField(chunk, r % 2 ? "T" : "F", 1);
}

int recordLengthOfFields()
{
    int recordLength = 1;
    for (const Field& field : FIELDS)
        recordLength += field.width;
    return recordLength;
}

void writeTable(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        fail(path);
    std::string chunk = header(recordLengthOfFields(), RECORDS);
    for (int r = 0; r < RECORDS; ++r) {
        appendRecord(chunk, r);
        if (chunk.size() >= BLOCK_BYTES / 2) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size())
                fail(path);
            chunk.clear();
        }
    }
    chunk += '\x1A';
    if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size() || std::fclose(file) != 0)
        fail(path);
}

int openOrFail(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(path);
    return fd;
}

// The floor: every byte of the file read in large blocks and written back in place.
void readAndWriteBack(const std::string& path)
{
    const int fd = openOrFail(path, O_RDWR);
    std::vector<char> block(BLOCK_BYTES);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), offset);
        if (n < 0)
            fail(path);
        if (n == 0)
            break;
        if (::pwrite(fd, block.data(), static_cast<std::size_t>(n), offset) != n)
            fail(path);
        offset += n;
    }
    if (::close(fd) != 0)
        fail(path);
}

// What cp does: the file read in large blocks and written to a new file.
void copyToNewFile(const std::string& from, const std::string& to)
{
    const int source = openOrFail(from, O_RDONLY);
    const int target = openOrFail(to, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char> block(BLOCK_BYTES);
    for (;;) {
        const ssize_t n = ::read(source, block.data(), block.size());
        if (n < 0)
            fail(from);
        if (n == 0)
            break;
        if (::write(target, block.data(), static_cast<std::size_t>(n)) != n)
            fail(to);
    }
    if (::close(source) != 0 || ::close(target) != 0)
        fail(to);
}

template <typename Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several runs; each starts with earlier writes on the disk, so that no write-back
// competes with it.
template <typename Work>
double best(Work work, int runs = 5)
{
    double fastest = 0;
    for (int run = 0; run < runs; ++run) {
        ::sync();
        const double time = seconds([&] { work(run); });
        fastest = run == 0 ? time : std::min(fastest, time);
    }
    return fastest;
}

constexpr int SMALL_TABLES = 2000;
constexpr int SMALL_RECORDS = 290;  // about 50 KB each

// 2,000 tables of about 50 KB in 20 folders.
std::vector<std::string> writeSmallTables(const std::string& folder)
{
    std::vector<std::string> paths;
    const int recordLength = recordLengthOfFields();
    for (int i = 0; i < SMALL_TABLES; ++i) {
        const std::string sub = folder + "/tree/f" + std::to_string(i % 20);
        std::filesystem::create_directories(sub);
        paths.push_back(sub + "/t" + std::to_string(i) + ".dbf");
        std::string bytes = header(recordLength, SMALL_RECORDS);
        for (int r = 0; r < SMALL_RECORDS; ++r)
            appendRecord(bytes, r + i);
        bytes += '\x1A';
        std::FILE* file = std::fopen(paths.back().c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()
            || std::fclose(file) != 0)
            fail(paths.back());
    }
    return paths;
}

void readAndWriteBackEach(const std::vector<std::string>& paths)
{
    std::vector<char> bytes;
    for (const std::string& path : paths) {
        const int fd = openOrFail(path, O_RDWR);
        bytes.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
        if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())
            || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0)
            fail(path);
    }
}

constexpr std::uint32_t MEMO_BLOCK = 64;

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
    std::string memoChunk(512, '\0');
    std::uint32_t block = 512 / MEMO_BLOCK;
    std::string chunk = head;
    for (int r = 0; r < RECORDS; ++r) {
        std::string text = words(r, 12) + ", " + std::to_string(r) + ". " + words(r + 5, 14);
        text.resize(200, ' ');
        std::string memoBlock(8, '\0');
        putBigEndian(memoBlock, 0, 1);
        putBigEndian(memoBlock, 4, static_cast<std::uint32_t>(text.size()));
        memoBlock += text;
        memoBlock.resize((memoBlock.size() + MEMO_BLOCK - 1) / MEMO_BLOCK * MEMO_BLOCK, '\0');
        chunk += r % 50 == 0 ? '*' : ' ';
        putField(chunk, words(r, 3), 40);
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
    putBigEndian(memoHeader, 0, block);
    memoHeader[6] = 0;
    memoHeader[7] = static_cast<char>(MEMO_BLOCK);
    if (std::fseek(memoFile, 0, SEEK_SET) != 0 || std::fwrite(memoHeader.data(), 1, 8, memoFile) != 8
        || std::fclose(memoFile) != 0)
        fail(memo);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder;
    bool ownFolder = false;
    if (argc > 1) {
        folder = argv[1];
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "recode-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("temporary folder");
        folder = pattern;
        ownFolder = true;
    }
    const std::string path = folder + "/bench.dbf";

    writeTable(path);
    std::printf("table: %s, %d records, %ju bytes\n", path.c_str(), RECORDS,
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)));

    // The recodings alternate in direction, so that each finds its source page.
    int result = Recoded;
    const double floor = best([&](int) { readAndWriteBack(path); });
    const std::string copy = folder + "/copy.dbf";
    const double cp = best([&](int) { copyToNewFile(path, copy); });
    std::filesystem::remove(copy);
    const double recode = best([&](int run) {
        const int r = QUORVEXSUB(path, run % 2 == 0);
        if (r != Recoded)
            result = r;
    });
    // The reading pass alone, the text classified: what --check does.
    const double reading = best([&](int) {
        if (CHECKTABLE(path) != Recoded)
            result = OpenFailed;
    });
    const double tableBytes = static_cast<double>(std::filesystem::file_size(path));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("in-place floor (read, write back):  %.3f s\n", floor);
    std::printf("cp to a new file:                   %.3f s\n", cp);
    std::printf("recoding with its journal:          %.3f s  (%.2f x floor, %.2f x cp)\n", recode, recode / floor,
                recode / cp);
    std::printf("reading pass alone (text classified): %.3f s  (%.2f GB/s)\n", reading, tableBytes / reading / 1e9);
    std::printf("peak resident memory:               %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::filesystem::remove(path);

    const std::vector<std::string> small = writeSmallTables(folder);
    const double loop = best([&](int) { readAndWriteBackEach(small); }, 3);
    const double mass = best(
        [&](int run) {
            for (const std::string& table : small) {
                const int r = QUORVEXSUB(table, run % 2 == 0);
                if (r != Recoded)
                    result = r;
            }
        },
        3);
    std::printf("2,000 tables of 50 KB, read and written back each: %.3f s\n", loop);
    std::printf("2,000 tables of 50 KB recoded:                     %.3f s  (%.2f x)\n", mass, mass / loop);
    std::filesystem::remove_all(folder + "/tree");

    const std::string memoTable = folder + "/memo.dbf";
    const std::string memo = folder + "/memo.fpt";
    writeMemoTable(memoTable, memo);
    const double memoCp = best(
        [&](int) {
            copyToNewFile(memoTable, folder + "/copy.dbf");
            copyToNewFile(memo, folder + "/copy.fpt");
        },
        3);
    std::filesystem::remove(folder + "/copy.dbf");
    std::filesystem::remove(folder + "/copy.fpt");
    const double memoRecode = best(
        [&](int run) {
            const int r = QUORVEXSUB(memoTable, run % 2 == 0);
            if (r != Recoded)
                result = r;
        },
        3);
    std::printf("memo table (%ju + %ju bytes), cp of both: %.3f s\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(memoTable)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(memo)), memoCp);
    std::printf("memo table recoded with its memo file:   %.3f s  (%.2f x cp)\n", memoRecode, memoRecode / memoCp);
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory after all:     %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::filesystem::remove(memoTable);
    std::filesystem::remove(memo);
    std::printf("result of the recodings: %d\n", result);

    if (ownFolder) {
        std::filesystem::remove(path);
        std::filesystem::remove(folder);
    }
    return result == Recoded ? 0 : 1;
}
