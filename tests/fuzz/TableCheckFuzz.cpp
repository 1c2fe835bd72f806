// The table check over the fuzzer's bytes, and what a recoding reads next of a table found sound:
// its text values, as the classifier counts and reads them; the page its mark names; and, where
// its version keeps a memo file, the bytes behind its records as that memo file: its layout, the
// memo each pointer of the first records leads to, and that memo's text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzExpect.h"
#include "MemoryFile.h"
#include "dbf/CodePageMark.h"
#include "dbf/MemoFile.h"
#include "dbf/TableFile.h"
#include "text/classifier/TextClassifier.h"

namespace {

// The records read of each table: enough for every path, few enough to keep each run short.
constexpr std::uint32_t RECORDS_READ = 32;

bool insideRecord(const FieldSpan& span, const TableStructure& structure)
{
    return span.offset >= 1 && span.offset + span.width <= structure.recordLength;
}

// What the check promises of a table it calls sound.
void expectSound(const TableStructure& structure, std::size_t size)
{
    expect(structure.fileSize == size);
    expect(structure.headerLength >= TABLE_HEADER_BYTES);
    expect(TABLE_HEADER_BYTES + 32 * static_cast<std::uint64_t>(structure.fieldCount) <= structure.headerLength);
    expect(structure.recordsEnd() <= structure.fileSize);
    for (const FieldSpan& span : structure.textFields)
        expect(insideRecord(span, structure));
    for (const MemoPointerField& field : structure.memoFields)
        expect(insideRecord(field.span, structure));
}

// The memo a pointer leads to, and its text into the evidence.
void readMemo(platform::File& memo, const MemoLayout& layout, std::uint32_t block, TextEvidence& evidence)
{
    std::string reason;
    const std::optional<MemoSpan> span = memoSpan(memo, layout, block, reason);
    if (!span) {
        expect(!reason.empty());
        return;
    }
    expect(span->offset + span->length <= layout.fileSize);
    std::string text(span->length, '\0');
    const std::optional<std::size_t> got = memo.readAt(span->offset, text.data(), text.size());
    expect(got && *got == text.size());
    if (span->text)
        addText(evidence, text.data(), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFile table(bytes);
    TableStructure structure;
    std::string reason;
    const StructureStatus status = readTableStructure(table, structure, reason);
    if (status != StructureStatus::Sound) {
        expect(!reason.empty());
        return 0;
    }
    expectSound(structure, size);
    expect(!markName(structure.languageDriver()).empty());
    pageOfMark(structure.languageDriver());

    const std::optional<MemoFormat> format = memoFormatOf(structure.version(), structure.header[28]);
    MemoryFile memo(format ? bytes.substr(structure.recordsEnd()) : std::string());
    std::optional<MemoLayout> layout;
    if (format && !structure.memoFields.empty()) {
        layout = readMemoLayout(memo, structure.version(), reason);
        expect(layout || !reason.empty());
    }

    TextEvidence evidence;
    const std::uint32_t records = std::min(structure.records, RECORDS_READ);
    for (std::uint32_t r = 0; r < records; ++r) {
        const char* record = bytes.data() + structure.headerLength + r * structure.recordLength;
        for (const FieldSpan& span : structure.textFields) {
            const void* nul = std::memchr(record + span.offset, '\0', span.width);
            const std::size_t length =
                nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - (record + span.offset)) : span.width;
            addText(evidence, record + span.offset, length);
        }
        if (!layout)
            continue;
        for (const MemoPointerField& field : structure.memoFields) {
            const std::optional<std::uint32_t> block =
                memoBlockNumber(std::string_view(record + field.span.offset, field.span.width));
            if (block && *block != 0)
                readMemo(memo, *layout, *block, evidence);
        }
    }
    readingOf(evidence);
    return 0;
}
