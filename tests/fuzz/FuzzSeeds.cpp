// Writes the fuzz targets' seed corpora, one folder a target: sound tables of each kind (a memo
// file's bytes behind the records of a table that has one), the texts of .cpg files, and the
// journals a recoding leaves, alone and in a group.
//   quorvex_fuzz_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GroupSeeds.h"
#include "JournalSeeds.h"
#include "MemoBuilder.h"
#include "MemoryFile.h"
#include "RussianText.h"
#include "TableBuilder.h"
#include "TownTables.h"
#include "dbf/TableFile.h"

using namespace std::string_literals;

namespace {

// Builds named byte strings in memory and writes each to FOLDER/target/name, where the fuzz
// targets can take them as starting inputs. Tables, memo files and code page texts are put
// together here, while journals and group inputs come from the seed headers and are moved into the
// same list. main then walks that one list in order. Table seeds must first pass
// readTableStructure, so a builder that goes wrong stops the run instead of leaving a broken table
// as a seed.
struct Seed {
    // Borrowed, not owned: the seeds here point it at string literals, which outlive the vector.
    // It also becomes the folder name.
    const char* target;
    std::string name;
    std::string bytes;
};

// A table with a memo field (pointers of 10 digits, or Visual FoxPro's 4 bytes) and a code
// field flagged binary (which only Visual FoxPro heeds), one record a memo, and its memo file
// behind its records.
std::string withMemo(unsigned char version, const MemoFileLayout& memo)
{
    const bool visualFoxPro = version == 0x30;
    TableLayout table;
    table.version = version;
    table.tableFlags = visualFoxPro ? 0x02 : 0x00;
    table.languageDriver = 0x26;
    table.fields = {{"NAME", 'C', 20}, {"NOTES", 'M', visualFoxPro ? 4 : 10}, {"CODE", 'C', 4, 0, 0x04}};
    // Built before the rows, because each record has to hold the block number at which its memo
    // landed.
    const MemoFileBytes memoFile = memoFileBytes(memo);
    for (std::size_t row = 0; row < memoFile.blocks.size(); ++row) {
        const std::uint32_t block = memoFile.blocks[row];
        table.rows.push_back({{russian_text::dos("Запись " + std::to_string(row)),
                               visualFoxPro ? binaryMemoField(block) : memoField(block), "0042"}});
    }
    // With nothing after the last record, the memo file's first byte follows the records directly.
    table.afterRecords.clear();
    return tableBytes(table) + memoFile.bytes;
}

std::vector<Seed> tableSeeds()
{
    std::vector<Seed> seeds;
    seeds.push_back({"table_check", "towns-dbase3.dbf", tableBytes(townsInDos())});

    TableLayout windows = townsInDos();
    windows.languageDriver = 0xC9;
    // The s suffix keeps both NUL bytes; as a plain literal the value would end at the first one
    // and become an empty string.
    windows.rows = {{{russian_text::win("Тула"), "  501169", "11460101"}}, {{"\0\0"s, "       0", "        "}, true}};
    seeds.push_back({"table_check", "windows-mark-nul-and-deleted.dbf", tableBytes(windows)});

    TableLayout wide;
    // A width of 300 (0x12C) does not fit in one byte, so this seed reaches the handling of wider
    // character fields.
    wide.fields = {{"TEXT", 'C', 300}, {"FLAG", 'L', 1}};
    wide.rows = {{{russian_text::dos("Длинный текст в поле шире 255 байт"), "T"}}};
    seeds.push_back({"table_check", "wide-character-field.dbf", tableBytes(wide)});

    TableLayout empty = townsInDos();
    empty.rows.clear();
    empty.languageDriver = 0x57;
    seeds.push_back({"table_check", "no-records.dbf", tableBytes(empty)});

    // Text memos and a picture (its type heeded by FoxPro alone).
    const std::vector<MemoEntry> notes = {
        {russian_text::dos("Заметка о городе Москве")}, {"\x89PNG\r\n\x1A\n"s, 0}, {russian_text::dos("Конец")}};
    // The same three notes go into each table, giving three records apiece. FoxPro memos appear
    // twice because 0xF5 gets ten-digit pointers and 0x30 four-byte ones.
    const struct {
        const char* name;
        unsigned char version;
        MemoFormat format;
    } memoTables[] = {{"foxpro-memo.dbf", 0xF5, MemoFormat::FoxPro},
                      {"visual-foxpro-memo.dbf", 0x30, MemoFormat::FoxPro},
                      {"dbase3-memo.dbf", 0x83, MemoFormat::DBase3},
                      {"dbase4-memo.dbf", 0x8B, MemoFormat::DBase4}};
    for (const auto& table : memoTables) {
        MemoFileLayout memo;
        memo.format = table.format;
        memo.memos = notes;
        seeds.push_back({"table_check", table.name, withMemo(table.version, memo)});
    }
    return seeds;
}

std::vector<Seed> codePageSeeds()
{
    std::vector<Seed> seeds;
    int number = 0;
    for (const char* text :
         {"866", "CP866\r\n", "cp1251", "ANSI 1251", "OEM 866", "Windows-1251\n", "UTF-8", "KOI8-R", "1252 ", "ansi"})
        seeds.push_back({"code_page_text", "cpg-" + std::to_string(++number), text});
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<Seed> seeds = tableSeeds();
    for (Seed& seed : codePageSeeds())
        seeds.push_back(std::move(seed));
    for (journal_seeds::Journal& journal : journal_seeds::journals())
        seeds.push_back({"journal", std::move(journal.name), std::move(journal.bytes)});
    for (journal_seeds::Journal& input : group_seeds::inputs())
        seeds.push_back({"group_journal", std::move(input.name), std::move(input.bytes)});
    for (const Seed& seed : seeds) {
        // Made a std::string so that == compares the text; two char pointers would compare
        // addresses.
        if (seed.target == std::string("table_check")) {
            MemoryFile table(seed.bytes);
            TableStructure structure;
            std::string reason;
            // Seeds written before a failing one stay on disk.
            if (readTableStructure(table, structure, reason) != StructureStatus::Sound) {
                std::fprintf(stderr, "%s: the seed %s is no sound table: %s\n", argv[0], seed.name.c_str(),
                             reason.c_str());
                return 1;
            }
        }
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.target;
        // Folders that already exist are accepted, so a run can be repeated over an earlier
        // corpus; files of the same name are replaced and others stay.
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
        file.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        // Flushing brings out errors still hidden in the buffer, and since a failed open or write
        // leaves the stream failed, this one test covers all three.
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
