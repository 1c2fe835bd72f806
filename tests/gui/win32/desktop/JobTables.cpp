/*
 * Makes the DBF tables that the desktop jobs work on and decides, byte by byte, whether a job left
 * them as it must. One small Russian table is built in memory twice, in CP866 and in CP1251: the
 * first image is written to disk as the job's input, the second is what a recoded table must
 * equal. Both fixture classes keep the two images as long as they live, and their checks read the
 * files afresh and compare them with these. A table that does not match throws Failure with its
 * path in the message.
 */
#include "JobTables.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>

#include "TableBuilder.h"
#include "WindowProbe.h"
#include "job/JobSettings.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using platform::win32::utf8;

// Two records of Russian text, a number and a date; the text in the code page.
TableLayout russianTable(UINT codePage)
{
    // The number and the date are already as wide as their fields: "  125.50" is 8 characters for
    // the 8,2 number. The names take 42 and 11 bytes, one a character in either code page, and so
    // fit into 60. The language driver is 0 whatever the code page, so the two images ask for the
    // same value there.
    TableLayout table;
    table.languageDriver = 0;
    table.fields = {{"NAME", 'C', 60}, {"AMOUNT", 'N', 8, 2}, {"DAY", 'D', 8}};
    table.rows = {
        {{encoded(L"Съешь же ещё этих мягких французских булок", codePage), "  125.50", "19950726"}},
        {{encoded(L"Привет, мир", codePage), "   -3.00", "20240229"}},
    };
    return table;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out.good())
        throw Failure("cannot write " + utf8(path.wstring()));
}

// Where the bytes first differ, but for the date of the last change (header bytes 1 to 3) when
// dated: the shorter one's length where only the lengths differ; nothing where they agree.
std::optional<std::size_t> difference(const std::string& found, const std::string& expected, bool dated)
{
    // With dated, "abcd" against "aXcd" agrees, since byte 1 is passed over, while "Xbcd" gives 0;
    // "abc" against "abcd" gives 3.
    const std::size_t common = std::min(found.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (found[i] != expected[i] && !(dated && i >= 1 && i <= 3))
            return i;
    }
    if (found.size() != expected.size())
        return common;
    return std::nullopt;
}

bool holds(const fs::path& path, const std::string& expected, bool dated)
{
    return !difference(readFile(path), expected, dated);
}

void expectBytes(const fs::path& path, const std::string& expected, bool dated)
{
    const std::string found = readFile(path);
    // Lengths go first: after this, difference() can only return an offset inside both strings, so
    // the message may index either.
    if (found.size() != expected.size())
        throw Failure(utf8(path.wstring()) + " has " + std::to_string(found.size()) + " bytes, not "
                      + std::to_string(expected.size()));
    if (const auto at = difference(found, expected, dated)) {
        std::ostringstream message;
        message << utf8(path.wstring()) << ": byte " << *at << " is 0x" << std::hex
                << (static_cast<unsigned>(found[*at]) & 0xFF) << ", not 0x"
                << (static_cast<unsigned>(expected[*at]) & 0xFF);
        throw Failure(message.str());
    }
}

}  // namespace

std::string encoded(const std::wstring& text, UINT codePage)
{
    // Two bytes a character are ample for CP866 and CP1251, which need one; the string is then cut
    // to the length reported. Empty text throws too, as the call fails on a length of 0.
    std::string bytes(text.size() * 2, '\0');
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, &lossy);
    if (length <= 0 || lossy)
        throw Failure("the system cannot write \"" + utf8(text) + "\" in code page " + std::to_string(codePage));
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.good())
        throw Failure("cannot read " + utf8(path.wstring()));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

JobTables::JobTables() : dosTable_(tableBytes(russianTable(866))), windowsTable_(tableBytes(russianTable(1251)))
{
    wchar_t temporary[MAX_PATH];
    wchar_t full[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    GetLongPathNameW(temporary, full, MAX_PATH);
    // workLog() puts these paths into its text, hence the long form of the temporary folder. The
    // process id keeps two runs at the same time apart.
    root = fs::path(full) / (L"quorvex-desktop-" + std::to_wstring(GetCurrentProcessId()));
    single = root / L"Один" / L"one.dbf";
    mass = root / L"Карты";
    converted = mass / L"a.dbf";
    readOnly = mass / L"old" / L"B.DBF";
    fs::create_directories(single.parent_path());
    fs::create_directories(readOnly.parent_path());
    for (const fs::path& table : {single, converted, readOnly})
        writeFile(table, dosTable_);
    // Set only after the loop has written the table: a read-only file cannot be opened for
    // writing.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
}

JobTables::~JobTables()
{
    // A plain delete is refused on a read-only file, so the attribute goes first; the error code
    // keeps remove_all from throwing out of the destructor.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void JobTables::expectRecoded(const fs::path& table) const { expectBytes(table, windowsTable_, true); }

void JobTables::expectUntouched(const fs::path& table) const { expectBytes(table, dosTable_, false); }

fs::path JobTables::overTheBound() const
{
    const fs::path folder = root / L"Больше";
    fs::create_directories(folder);
    for (int i = 0; i <= FILE_LIST_BOUND; ++i)
        writeFile(folder / (L"t" + std::to_wstring(i) + L".dbf"), "");
    return folder;
}

std::string JobTables::workLog() const
{
    const std::wstring lines[] = {
        L"======= Число отконвертированных файлов:1",
        L" ",
        converted.wstring(),
        L" ",
        L"======= Число файлов не нуждающихся в конвертации:0",
        L" ",
        L"======= Число файлов, которые невозможно отконвертировать:1",
        L" ",
        readOnly.wstring(),
        L"    (файл только для чтения)",
        L" ",
    };
    std::string bytes;
    for (const std::wstring& line : lines)
        bytes += encoded(line, 1251) + "\r\n";
    return bytes;
}

LongJobTables::LongJobTables(const fs::path& root)
    : folder(root / L"Много"), dosTable_(tableBytes(russianTable(866))), windowsTable_(tableBytes(russianTable(1251)))
{
    fs::create_directories(folder);
    for (int i = 1; i <= COUNT; ++i)
        writeFile(table(i), dosTable_);
}

fs::path LongJobTables::table(int number) const { return folder / (L"t" + std::to_wstring(number) + L".dbf"); }

int LongJobTables::recoded() const
{
    int count = 0;
    for (int i = 1; i <= COUNT; ++i) {
        // A table changed in part matches neither image and throws. If a stop came after 37 of the
        // 400, 37 match the CP1251 image, 363 the CP866 one, and the result is 37.
        if (holds(table(i), windowsTable_, true))
            ++count;
        else if (!holds(table(i), dosTable_, false))
            throw Failure(utf8(table(i).wstring()) + " is neither recoded nor as it was");
    }
    return count;
}

}  // namespace gui_test
