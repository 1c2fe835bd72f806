// Recoding speed and memory on a large table, run by hand:
//
//   recode_bench [FOLDER]
//
// Writes a table of 1,000,000 records (about 170 MB) into FOLDER (default: a new temporary
// folder), then times the recoding of it against the floor of the same file's bytes read in
// large blocks and written back in place, and prints both times, their ratio and the peak
// resident memory of the process. A table written into a FOLDER given is kept there.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <shapefil.h>

#include "JobSettings.h"
#include "QuorvexSub.h"

namespace {

constexpr int RECORDS = 1'000'000;
constexpr std::size_t BLOCK_BYTES = std::size_t{2} << 20;

struct Field {
    const char* name;
    char type;
    int width;
};
constexpr Field FIELDS[] = {{"NAME", 'C', 40}, {"ADDRESS", 'C', 80}, {"NOTE", 'C', 30},
                            {"AMOUNT", 'N', 10}, {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1}};

// Russian words in code page 866.
const char* const WORDS[] = {"\x8F\xA5\xE2\xE0\xAE\xA2", "\x88\xA2\xA0\xAD\xAE\xA2", "\x8C\xAE\xE1\xAA\xA2\xA0",
                             "\xE3\xAB\xA8\xE6\xA0", "\xA4\xAE\xAC", "\x91\xA8\xA4\xAE\xE0\xAE\xA2",
                             "\xAA\xA2\xA0\xE0\xE2\xA8\xE0\xA0", "\x8D\xAE\xA2\xAE\xE1\xA8\xA1\xA8\xE0\xE1\xAA"};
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

std::string header(int recordLength)
{
    const int fields = sizeof FIELDS / sizeof FIELDS[0];
    const int headerLength = 32 + 32 * fields + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 123;
    bytes[2] = 4;
    bytes[3] = 5;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((RECORDS >> (8 * i)) & 0xFF);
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

void writeTable(const std::string& path)
{
    int recordLength = 1;
    for (const Field& field : FIELDS)
        recordLength += field.width;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        fail(path);
    std::string chunk = header(recordLength);
    for (int r = 0; r < RECORDS; ++r) {
        chunk += r % 50 == 0 ? '*' : ' ';
        putField(chunk, words(r, 3), 40);
        putField(chunk, "  " + std::to_string(r % 997) + ", " + words(r + 1, 6), 80);
        putField(chunk, words(r + 2, 2), 30);
        const std::string amount = std::to_string(r);
        putField(chunk, std::string(10 - amount.size(), ' ') + amount, 10);
        putField(chunk, "20230405", 8);
        putField(chunk, r % 2 ? "T" : "F", 1);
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

// The floor: every byte of the file read in large blocks and written back in place.
void readAndWriteBack(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fail(path);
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

// For comparison: the whole file read into memory at once and written back, as a simple copy
// program would do it.
void readWholeAndWriteBack(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb+");
    if (file == nullptr)
        fail(path);
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fseek(file, 0, SEEK_SET) != 0
        || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        fail(path);
}

// For comparison: the DBF layer on its own stdio file access, one value at a time, Windows to
// DOS (after an odd number of runs from DOS to Windows and back the text is in Windows' code page).
void recodeThroughStdio(const std::string& path)
{
    const DBFHandle handle = DBFOpen(path.c_str(), "rb+");
    if (handle == nullptr)
        fail(path);
    char value[512];
    for (int record = 0; record < DBFGetRecordCount(handle); ++record) {
        for (int field = 0; field < 3; ++field) {
            ANSI2OEM(DBFReadStringAttribute(handle, record, field), value);
            DBFWriteStringAttribute(handle, record, field, value);
        }
    }
    DBFClose(handle);
}

template <typename Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

    // Best of three runs each; the recodings alternate in direction, so the text stays Cyrillic.
    constexpr int RUNS = 3;
    static_assert(RUNS % 2 == 1, "the comparison below expects the text in Windows' code page");
    double floor = 0;
    double recode = 0;
    int result = 0;
    // Every run starts with the file's pages written out, so that no write-back of earlier runs
    // competes with it.
    for (int run = 0; run < RUNS; ++run) {
        ::sync();
        const double floorRun = seconds([&] { readAndWriteBack(path); });
        ::sync();
        const double recodeRun = seconds([&] { result = QUORVEXSUB(path, run % 2 == 0); });
        floor = run == 0 ? floorRun : std::min(floor, floorRun);
        recode = run == 0 ? recodeRun : std::min(recode, recodeRun);
        if (result != Recoded)
            break;
    }

    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("result: %d\n", result);
    std::printf("floor (read and write back): %.3f s\n", floor);
    std::printf("recode:                      %.3f s\n", recode);
    std::printf("ratio:                       %.2f\n", recode / floor);
    std::printf("peak resident memory:        %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

    // After the memory reading: this one holds the whole file.
    ::sync();
    const double whole = seconds([&] { readWholeAndWriteBack(path); });
    std::printf("for comparison, whole file read and written back: %.3f s (recode %.2f times that)\n", whole,
                recode / whole);
    ::sync();
    const double stdio = seconds([&] { recodeThroughStdio(path); });
    std::printf("for comparison, the DBF layer on stdio, value by value: %.3f s (%.1f times the floor)\n", stdio,
                stdio / floor);

    if (ownFolder) {
        std::filesystem::remove(path);
        std::filesystem::remove(folder);
    }
    return result == Recoded ? 0 : 1;
}
