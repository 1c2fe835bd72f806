// Memo files read from real files written byte by byte.
#include <gtest/gtest.h>

#include "MemoBuilder.h"
#include "dbf/MemoFile.h"
#include "dbf/FieldKinds.h"
#include "TempFolder.h"

using namespace std::string_literals;

namespace {

// "Привет" in CP866, and a long text that runs over several blocks.
const std::string HELLO_866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
// A lambda called on the spot fills the string, so that it can stay const. Each of the 200 lines
// has 6 letters and a line end of 2 bytes, 1600 bytes in all, which is more than three blocks of
// 512.
const std::string LONG_866 = [] {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += HELLO_866 + "\r\n";
    return text;
}();
// Bytes that are no text: a picture's start with the dBASE IV block mark inside, and with a 1A
// where the memo has a length to end it.
const std::string PICTURE_WITHOUT_END_MARK = "\x89PNG\r\n\0\0\xFF\xFF\x08\0"s;
// dBASE III memos carry no length and end at the first 1A. There this picture would read back as
// its first 12 bytes instead of 14, so mixedMemos gives that format the constant without the mark.
const std::string PICTURE = PICTURE_WITHOUT_END_MARK + "\x1A\n";

// The first byte of a table's header, which decides the format its memo file is read in. For
// VFP_TABLE memoFormatOf also looks at the table's flags.
constexpr unsigned char DBASE3_TABLE = 0x83;
constexpr unsigned char DBASE4_TABLE = 0x8B;
constexpr unsigned char FOXPRO_TABLE = 0xF5;
constexpr unsigned char VFP_TABLE = 0x30;

const char* formatName(MemoFormat format)
{
    switch (format) {
    case MemoFormat::DBase3:
        return "dBASE III";
    case MemoFormat::DBase4:
        return "dBASE IV";
    case MemoFormat::FoxPro:
        return "FoxPro";
    }
    return "?";
}

// FoxPro gets 0xF5 here, so a test that wants one of Visual FoxPro's versions has to name it
// itself.
unsigned char tableVersionOf(MemoFormat format)
{
    switch (format) {
    case MemoFormat::DBase3:
        return DBASE3_TABLE;
    case MemoFormat::DBase4:
        return DBASE4_TABLE;
    case MemoFormat::FoxPro:
        return FOXPRO_TABLE;
    }
    return 0;
}

// One memo file written to a temporary folder and opened for reading.
class MemoFileOnDisk {
public:
    // The file is called table.fpt whatever its format, since readMemoLayout gets the open file
    // and the table version but no name. Failures are thrown because gtest's ASSERT macros return
    // from the function and so cannot stand in a constructor.
    explicit MemoFileOnDisk(const std::string& bytes)
    {
        path_ = folder_.write("table.fpt", bytes);
        platform::OpenedFile opened = platform::openForReading(path_);
        if (!opened.file)
            throw std::runtime_error("cannot open " + path_ + ": " + opened.reason);
        file_ = std::move(opened.file);
    }
    platform::File& file() { return *file_; }

    std::optional<MemoLayout> layout(unsigned char tableVersion, std::string& reason)
    {
        return readMemoLayout(*file_, tableVersion, reason);
    }
    // The layout, which the test needs to be sound.
    MemoLayout layout(unsigned char tableVersion)
    {
        std::string reason;
        const std::optional<MemoLayout> read = readMemoLayout(*file_, tableVersion, reason);
        if (!read)
            throw std::runtime_error("no memo layout: " + reason);
        return *read;
    }

private:
    // Members are destroyed in reverse order, so file_ goes before folder_. Keep this order, or
    // the folder would be taken down while the file object still exists.
    TempFolder folder_;
    std::string path_;
    std::unique_ptr<platform::File> file_;
};

// The memo file with text and binary memos side by side, free blocks between them.
MemoFileLayout mixedMemos(MemoFormat format, std::uint32_t blockSize)
{
    // An entry holds the data, the FoxPro block type (1 for text) and the number of free blocks
    // before it. With dBASE IV blocks of 512 the first text takes block 1, blocks 2 and 3 stay
    // free and the picture starts at block 4; UnsoundBlocksGiveNoSpan counts on that gap. The
    // empty text shows that a memo of length 0 still has a span.
    MemoFileLayout memo;
    memo.format = format;
    memo.blockSize = blockSize;
    memo.memos = {
        {HELLO_866, 1, 0},    {format == MemoFormat::DBase3 ? PICTURE_WITHOUT_END_MARK : PICTURE, 0, 2},
        {LONG_866, 1, 0},     {"", 1, 1},
        {"OLE object", 2, 0}, {"the last text", 1, 3},
    };
    return memo;
}

}  // namespace

// The block size a file was built with must come back from its header, from 1 byte up to 16384.
// readMemoLayout is told the version but not the table's flags, so 0x30, 0x31 and 0x32 are read as
// FoxPro without the flag that memoFormatOf asks for.
TEST(MemoFile, LayoutOfEachFormat)
{
    const struct {
        MemoFormat format;
        std::uint32_t blockSize;
        unsigned char tableVersion;
        std::uint32_t expectedBlockSize;
    } cases[] = {
        {MemoFormat::DBase3, 512, DBASE3_TABLE, 512},
        {MemoFormat::DBase3, 512, 0x87, 512},
        {MemoFormat::DBase4, 512, DBASE4_TABLE, 512},
        {MemoFormat::DBase4, 1024, 0xCB, 1024},
        {MemoFormat::DBase4, 64, 0x8E, 64},
        {MemoFormat::FoxPro, 64, FOXPRO_TABLE, 64},
        {MemoFormat::FoxPro, 512, 0xFB, 512},
        {MemoFormat::FoxPro, 32, VFP_TABLE, 32},
        {MemoFormat::FoxPro, 1, 0x31, 1},
        {MemoFormat::FoxPro, 16384, 0x32, 16384},
    };
    for (const auto& c : cases) {
        const MemoFileBytes bytes = memoFileBytes(mixedMemos(c.format, c.blockSize));
        MemoFileOnDisk memo(bytes.bytes);
        std::string reason;
        const std::optional<MemoLayout> layout = memo.layout(c.tableVersion, reason);
        // ASSERT leaves the test here, because the checks below dereference the optional.
        ASSERT_TRUE(layout) << formatName(c.format) << " " << c.blockSize << ": " << reason;
        EXPECT_EQ(layout->format, c.format);
        EXPECT_EQ(layout->blockSize, c.expectedBlockSize) << formatName(c.format);
        EXPECT_EQ(layout->fileSize, bytes.bytes.size()) << formatName(c.format);
    }
}

// A refusal has to come with a reason, not just an empty result. The last three rows use a sound
// FoxPro file, so that the table version alone can be the cause. The headers take 512 bytes, which
// makes 511 the longest file refused for its size.
TEST(MemoFile, MalformedHeadersGiveNoLayout)
{
    // The patch replaces as many bytes as it has, so the file keeps its size. The block size lies
    // at offset 20 of a dBASE IV header and at offset 6 of a FoxPro one. The patches need their s
    // suffix: a plain "\0\0" would become an empty string and change nothing.
    const auto withBytes = [](MemoFormat format, std::size_t at, const std::string& patch) {
        std::string bytes = memoFileBytes(mixedMemos(format, 64)).bytes;
        bytes.replace(at, patch.size(), patch);
        return bytes;
    };
    const std::string sound = memoFileBytes(mixedMemos(MemoFormat::FoxPro, 64)).bytes;
    const struct {
        const char* what;
        std::string bytes;
        unsigned char tableVersion;
    } cases[] = {
        {"an empty memo file", "", FOXPRO_TABLE},
        {"a dBASE III memo file shorter than its header", std::string(511, '\0'), DBASE3_TABLE},
        {"a dBASE IV memo file shorter than its header", sound.substr(0, 300), DBASE4_TABLE},
        {"a FoxPro memo file shorter than its header", sound.substr(0, 511), FOXPRO_TABLE},
        {"dBASE IV block size 0", withBytes(MemoFormat::DBase4, 20, "\0\0"s), DBASE4_TABLE},
        {"FoxPro block size 0", withBytes(MemoFormat::FoxPro, 6, "\0\0"s), FOXPRO_TABLE},
        {"a table version without a memo file", sound, 0x03},
        {"a dBASE IV table without a memo file", sound, 0x04},
        {"a Clipper SIX table (SMT memo)", sound, 0xE5},
    };
    for (const auto& c : cases) {
        MemoFileOnDisk memo(c.bytes);
        std::string reason;
        EXPECT_FALSE(memo.layout(c.tableVersion, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

// Every memo of the file lies where it was written, text and binary side by side.
TEST(MemoFile, SpansOfTextAndBinaryMemos)
{
    const struct {
        MemoFormat format;
        std::uint32_t blockSize;
    } cases[] = {
        {MemoFormat::DBase3, 512}, {MemoFormat::DBase4, 512}, {MemoFormat::DBase4, 64},
        {MemoFormat::FoxPro, 64},  {MemoFormat::FoxPro, 1},   {MemoFormat::FoxPro, 1024},
    };
    for (const auto& c : cases) {
        const MemoFileLayout layout = mixedMemos(c.format, c.blockSize);
        const MemoFileBytes bytes = memoFileBytes(layout);
        MemoFileOnDisk memo(bytes.bytes);
        const MemoLayout read = memo.layout(tableVersionOf(c.format));
        // Empty in the first round, as no memo lies before the first one. The check against it
        // relies on the memos being listed in the order of their blocks.
        std::optional<MemoSpan> previous;
        for (std::size_t i = 0; i < layout.memos.size(); ++i) {
            const MemoEntry& entry = layout.memos[i];
            std::string reason;
            // The span covers the data alone, without the 8-byte block header of dBASE IV and
            // FoxPro or the end mark of dBASE III. A text in FoxPro block 8 of 64 bytes thus
            // starts at 8 * 64 + 8 = 520.
            const std::optional<MemoSpan> span = memoSpan(memo.file(), read, bytes.blocks[i], reason);
            const std::string what = formatName(c.format) + " "s + std::to_string(c.blockSize) + ", memo "
                                     + std::to_string(i);
            ASSERT_TRUE(span) << what << ": " << reason;
            // dBASE tells a binary memo only by its field; FoxPro by its block type.
            const bool text = c.format != MemoFormat::FoxPro || entry.type == 1;
            EXPECT_EQ(span->text, text) << what;
            ASSERT_EQ(span->length, entry.data.size()) << what;
            EXPECT_EQ(bytes.bytes.substr(span->offset, span->length), entry.data) << what;
            // Written one after the other, each memo ends before the next one's block.
            if (previous) {
                EXPECT_TRUE(memoEndsBefore(*previous, bytes.blocks[i], read)) << what;
            }
            previous = span;
        }
    }
}

// A memo that is the last thing in the file, its block not filled up.
TEST(MemoFile, LastMemoEndsTheFile)
{
    for (const MemoFormat format : {MemoFormat::DBase3, MemoFormat::DBase4, MemoFormat::FoxPro}) {
        MemoFileLayout layout = mixedMemos(format, 64);
        // The file now stops right behind the last memo. For FoxPro that is 8 + 13 = 21 bytes into
        // a block of 64, so a reader that insisted on whole blocks would refuse a sound memo.
        layout.padLastBlock = false;
        const MemoFileBytes bytes = memoFileBytes(layout);
        MemoFileOnDisk memo(bytes.bytes);
        std::string reason;
        const std::optional<MemoSpan> span =
            memoSpan(memo.file(), memo.layout(tableVersionOf(format)), bytes.blocks.back(), reason);
        ASSERT_TRUE(span) << formatName(format) << ": " << reason;
        EXPECT_EQ(bytes.bytes.substr(span->offset, span->length), layout.memos.back().data) << formatName(format);
    }
}

// The file header stays sound in each row, so the refusal has to come from memoSpan; a broken
// header would make the layout call throw instead.
TEST(MemoFile, UnsoundBlocksGiveNoSpan)
{
    struct Patch {
        std::size_t at = 0;  // from the asked block's start
        std::string bytes;
    };
    // Each case: the format, the block asked for, and a change to the sound file.
    struct Case {
        const char* what;
        MemoFormat format;
        std::uint32_t blockSize;
        std::uint32_t block;
        Patch patch{};
        std::size_t cutTo = std::string::npos;  // the file's new size
        bool lastWithoutEndMark = false;        // dBASE III: the last memo's text runs to the file's end
    };
    const MemoFileLayout sample = mixedMemos(MemoFormat::FoxPro, 64);
    // These numbers hold for FoxPro files with blocks of 64 and may be used in such rows alone,
    // since a memo's block number depends on both format and block size.
    const std::uint32_t firstFox = memoFileBytes(sample).blocks[0];
    const std::uint32_t lastFox = memoFileBytes(sample).blocks.back();
    const std::uint64_t foxSize = memoFileBytes(sample).bytes.size();
    // Lengths lie at offset 4 of a block, high byte first in FoxPro and low byte first in dBASE
    // IV: 00 00 04 00 is 1024, 07 00 00 00 is 7. dBASE IV counts its 8-byte block header in the
    // length, so 7 is too short. For the length one byte too long, a last block filled up to 64
    // bytes has room for 64 - 8 = 56, so 57 is written. Block 7 of 64 bytes starts at 448, still
    // inside the 512-byte header.
    const Case cases[] = {
        {"block 0, dBASE III", MemoFormat::DBase3, 512, 0},
        {"block 0, FoxPro", MemoFormat::FoxPro, 64, 0},
        {"a block inside the header", MemoFormat::FoxPro, 64, 7},
        {"a dBASE IV block inside the header", MemoFormat::DBase4, 64, 1},
        {"a dBASE III block past the end", MemoFormat::DBase3, 512, 1000},
        {"a FoxPro block past the end", MemoFormat::FoxPro, 64, static_cast<std::uint32_t>(foxSize / 64)},
        {"a block number far past the end", MemoFormat::FoxPro, 64, 0xFFFFFFFF},
        {"a FoxPro length past the end", MemoFormat::FoxPro, 64, lastFox, {4, "\x00\x00\x04\x00"s}},
        {"a FoxPro length one byte past the end",
         MemoFormat::FoxPro,
         64,
         lastFox,
         {4, std::string("\x00\x00\x00", 3) + static_cast<char>(foxSize - std::uint64_t{lastFox} * 64 - 8 + 1)}},
        {"a FoxPro block header cut by the end", MemoFormat::FoxPro, 64, lastFox, {}, std::size_t{lastFox} * 64 + 6},
        {"a FoxPro block type unknown", MemoFormat::FoxPro, 64, firstFox, {0, "\x00\x00\x00\x03"s}},
        {"a FoxPro pointer into free space", MemoFormat::FoxPro, 64, firstFox + 2},
        {"a dBASE IV length past the end", MemoFormat::DBase4, 512, 1, {4, "\xFF\xFF\x00\x00"s}},
        {"a dBASE IV length shorter than its header", MemoFormat::DBase4, 512, 1, {4, "\x07\x00\x00\x00"s}},
        {"a dBASE IV block without its mark", MemoFormat::DBase4, 512, 1, {0, "\xFF\xFF\x00\x00"s}},
        {"a dBASE IV pointer into free space", MemoFormat::DBase4, 512, 2},
        {"dBASE III text without its end mark", MemoFormat::DBase3, 512, 0, {}, std::string::npos, true},
        {"a dBASE IV block in a dBASE III memo file", MemoFormat::DBase3, 512, 1, {0, "\xFF\xFF\x08\x00"s}},
    };
    for (const Case& c : cases) {
        MemoFileLayout layout = mixedMemos(c.format, c.blockSize);
        std::uint32_t block = c.block;
        // The last memo's block is looked up after the layout has changed. Asked for block 0,
        // memoSpan would refuse the number itself and the missing end mark would go untested. The
        // filling is dropped so that nothing follows the text.
        if (c.lastWithoutEndMark) {
            layout.memos.back().endMark = false;
            layout.padLastBlock = false;
            block = memoFileBytes(layout).blocks.back();
        }
        std::string bytes = memoFileBytes(layout).bytes;
        // An empty patch must not reach replace, which throws for a position past the end even
        // when there is nothing to write, and block 0xFFFFFFFF lies far past it. The block number
        // is widened before it is multiplied, as the product would wrap in 32 bits.
        if (!c.patch.bytes.empty())
            bytes.replace(std::size_t{block} * layout.blockSize + c.patch.at, c.patch.bytes.size(), c.patch.bytes);
        if (c.cutTo != std::string::npos)
            bytes.resize(c.cutTo);
        MemoFileOnDisk memo(bytes);
        std::string reason;
        EXPECT_FALSE(memoSpan(memo.file(), memo.layout(tableVersionOf(c.format)), block, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

// Each memo ends before the next block pointed at; a block pointed at more than once is one memo
// (MemoRecoding.TextMemosAreRecodedWithTheirTable).
TEST(MemoFile, OverlappingMemosAreNotApart)
{
    // memoEndsBefore works on numbers alone, so no file is needed. A memo may end exactly where
    // the next block starts: 512 + 1024 = 3 * 512. In FoxPro the limit is the next block's header,
    // not its text: 520 + 57 = 577 is one byte over 9 * 64 = 576.
    const MemoLayout dBase3{MemoFormat::DBase3, 512, 100000};
    const MemoLayout foxPro{MemoFormat::FoxPro, 64, 100000};
    const struct {
        const char* what;
        MemoLayout layout;
        MemoSpan before;
        std::uint32_t nextBlock;
        bool apart;
    } cases[] = {
        {"text that ends where the next block starts", dBase3, {512, 1024, true}, 3, true},
        {"a pointer into the middle of a long text", dBase3, {512, 1500, true}, 2, false},
        {"text running into the next memo's block header", foxPro, {520, 57, true}, 9, false},
        {"a picture reaching into the next text", foxPro, {1288, 100, false}, 21, false},
        {"free space between", foxPro, {520, 10, true}, 12, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoEndsBefore(c.before, c.nextBlock, c.layout), c.apart) << c.what;
}

// The width decides the reading. Ten bytes are decimal digits with blanks on either side or NULs
// behind; four bytes are a binary number, low byte first, so 04 03 02 01 is 0x01020304. Other
// widths give no number. A blank or zero field gives 0, which is kept apart from the empty result
// of a malformed one. 4294967295 is the largest number taken; one more is refused, not wrapped.
TEST(MemoFile, BlockNumbersInFields)
{
    const struct {
        std::string bytes;
        std::optional<std::uint32_t> block;
    } cases[] = {
        {"        12", 12},
        {"12        ", 12},
        {"   12     ", 12},
        {"0000000012", 12},
        {"4294967295", 4294967295u},
        {"          ", 0},
        {std::string(10, '\0'), 0},
        {"12\0\0\0\0\0\0\0\0"s, 12},
        {"         0", 0},
        {"4294967296", std::nullopt},
        {"9999999999", std::nullopt},
        {"      1 2 ", std::nullopt},
        {"     -12  ", std::nullopt},
        {"     +12  ", std::nullopt},
        {"      12a ", std::nullopt},
        {"\x8F\xE0\xA8\xA2\xA5\xE2    ", std::nullopt},
        {"12", std::nullopt},
        {"        12 ", std::nullopt},
        {"\x0C\0\0\0"s, 12},
        {"\x04\x03\x02\x01", 0x01020304},
        {"\0\0\0\0"s, 0},
        {"\xFF\xFF\xFF\xFF", 0xFFFFFFFF},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoBlockNumber(c.bytes), c.block) << '"' << c.bytes << '"';
    EXPECT_EQ(memoBlockNumber(memoField(4711)), 4711u);
    EXPECT_EQ(memoBlockNumber(binaryMemoField(4711)), 4711u);
}

// Type, width and table version have to fit together: M is 10 wide in the older tables and 4 in
// Visual FoxPro, and B is a memo at 10 but not at 8. Flag 0x04 turns M binary in Visual FoxPro and
// is ignored for 0xF5. The type letter must be a capital.
TEST(MemoFile, FieldKinds)
{
    const struct {
        char type;
        int width;
        unsigned char flags;
        unsigned char version;
        MemoFieldKind kind;
    } cases[] = {
        {'M', 10, 0, DBASE3_TABLE, MemoFieldKind::Text},    {'M', 10, 0, FOXPRO_TABLE, MemoFieldKind::Text},
        {'M', 4, 0, VFP_TABLE, MemoFieldKind::Text},        {'M', 4, 0x04, VFP_TABLE, MemoFieldKind::Binary},
        {'M', 4, 0x04, 0x32, MemoFieldKind::Binary},        {'M', 4, 0x02, 0x31, MemoFieldKind::Text},  // nullable
        {'M', 10, 0x04, FOXPRO_TABLE, MemoFieldKind::Text}, {'M', 4, 0, FOXPRO_TABLE, MemoFieldKind::None},
        {'M', 8, 0, DBASE4_TABLE, MemoFieldKind::None},     {'G', 10, 0, FOXPRO_TABLE, MemoFieldKind::Binary},
        {'G', 4, 0, VFP_TABLE, MemoFieldKind::Binary},      {'P', 10, 0, FOXPRO_TABLE, MemoFieldKind::Binary},
        {'B', 10, 0, 0x8B, MemoFieldKind::Binary},          {'B', 8, 0, VFP_TABLE, MemoFieldKind::None},  // a double
        {'W', 4, 0, 0x32, MemoFieldKind::Binary},           {'W', 10, 0, DBASE4_TABLE, MemoFieldKind::None},
        {'C', 10, 0, DBASE3_TABLE, MemoFieldKind::None},    {'N', 10, 0, DBASE3_TABLE, MemoFieldKind::None},
        {'m', 10, 0, DBASE3_TABLE, MemoFieldKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memoFieldKind(c.type, c.width, c.flags, c.version), c.kind)
            << c.type << " " << c.width << " flags " << int(c.flags) << " version " << int(c.version);
    }
}

// For 0x30, 0x31 and 0x32 the bit 0x02 of the flags decides, whatever else is set: 0x03 and 0x06
// contain it, 0x01 does not.
TEST(MemoFile, TableVersionsWithMemoFiles)
{
    const struct {
        unsigned char version;
        unsigned char tableFlags;
        std::optional<MemoFormat> format;
    } cases[] = {
        {0x83, 0, MemoFormat::DBase3},    {0x87, 0, MemoFormat::DBase3},
        {0x8B, 0, MemoFormat::DBase4},    {0x7B, 0, MemoFormat::DBase4},
        {0x8E, 0, MemoFormat::DBase4},    {0xCB, 0, MemoFormat::DBase4},
        {0xF5, 0, MemoFormat::FoxPro},    {0xFB, 0, MemoFormat::FoxPro},
        {0x30, 0x02, MemoFormat::FoxPro}, {0x31, 0x03, MemoFormat::FoxPro},
        {0x32, 0x06, MemoFormat::FoxPro}, {0x30, 0x00, std::nullopt},
        {0x30, 0x01, std::nullopt},  // a structural index, no memo file
        {0x02, 0, std::nullopt},          {0x03, 0, std::nullopt},
        {0x03, 0x02, std::nullopt},  // the flag byte counts only for Visual FoxPro
        {0x04, 0, std::nullopt},          {0x05, 0, std::nullopt},
        {0x43, 0, std::nullopt},          {0xE5, 0, std::nullopt},
        {0x8C, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoFormatOf(c.version, c.tableFlags), c.format) << std::hex << int(c.version);
}

TEST(MemoFile, MemoFileBesideTheTable)
{
    TempFolder folder;
    folder.write("Roads.dbf", "");
    folder.write("Roads.FPT", "");
    folder.write("Old.DBF", "");
    folder.write("Old.dbt", "");
    // Where the file system tells letter case apart, this is a second file beside Old.dbt, and
    // Old.DBF must not be given it.
    folder.write("old.dbt", "");
    folder.write("a.b.dbf", "");
    folder.write("a.b.Dbt", "");
    folder.write("a.dbt", "");
    folder.write("Bare", "");
    folder.write("Bare.fpt", "");
    folder.write("Lower.dbf", "");
    folder.write("lower.fpt", "");
    const struct {
        const char* table;
        MemoFormat format;
        std::optional<std::string> memo;
    } cases[] = {
        {"Roads.dbf", MemoFormat::FoxPro, "Roads.FPT"},
        {"Roads.dbf", MemoFormat::DBase3, std::nullopt},
        {"Old.DBF", MemoFormat::DBase4, "Old.dbt"},
        {"a.b.dbf", MemoFormat::DBase3, "a.b.Dbt"},
        {"Bare", MemoFormat::FoxPro, "Bare.fpt"},
        {"Lower.dbf", MemoFormat::FoxPro, std::nullopt},  // the name's own letters are exact
    };
    for (const auto& c : cases) {
        const std::optional<std::string> found = findMemoFile(folder.path(c.table), c.format);
        EXPECT_EQ(found, c.memo ? std::optional(folder.path(*c.memo)) : std::nullopt) << c.table;
    }
}
