// The resources of quorvex.exe as Windows reads them: the start dialog equal to its template in
// res/, the bitmap it shows, the icon in three sizes, and the Russian version block, which
// quorvex-cli.exe carries too.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Wide.h"

namespace {

using platform::win32::wide;

// Loaded as a data file, the program's resources can be read without running its code. The default
// handle is QUORVEX_PROGRAM; a handle given in braces, as the version test does, takes its place
// and is freed the same way.
struct Module {
    HMODULE handle = LoadLibraryExW(wide(QUORVEX_PROGRAM).value().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~Module() { FreeLibrary(handle); }
};

HMODULE program()
{
    // Static, so that the module stays loaded until the process ends: the views that resource()
    // returns point straight into it and would dangle after FreeLibrary.
    static const Module module;
    return module.handle;
}

std::string_view resource(const wchar_t* type, int id)
{
    // A missing resource gives an empty view, which the tests must check before they read from it.
    const HRSRC found = FindResourceW(program(), MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    return {static_cast<const char*>(LockResource(LoadResource(program(), found))), SizeofResource(program(), found)};
}

// ---------------------------------------------------------------- the template in res/

const std::map<std::string, DWORD> STYLES = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_BORDER", WS_BORDER},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_BITMAP", SS_BITMAP},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_FLAT", BS_FLAT},
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline reports no empty field after a last separator: "a|b|" would give two parts. The
    // third is added here, so a line whose last column is empty keeps its full number of fields.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

DWORD styleOf(const std::string& names)
{
    // An unknown name throws out of at(), so a style new to the template must be added to STYLES
    // first. No names at all give 0.
    DWORD bits = 0;
    for (const std::string& name : split(names, '|'))
        bits |= STYLES.at(name);
    return bits;
}

// The template's lines with their fields, comments left out.
std::vector<std::vector<std::string>> templateLines()
{
    // Read as binary with a trailing CR removed by hand, so the lines come out alike with either
    // kind of line end. A file that cannot be opened gives no lines, which the test's first
    // assertion catches. The first line kept describes the dialog, each later one a control.
    std::ifstream in(QUORVEX_TEMPLATE, std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(split(line, '\t'));
    }
    return lines;
}

// ---------------------------------------------------------------- the classic dialog template

class TemplateReader {
public:
    // Reads the packed template from front to back. Every read moves the position, so the calls
    // must come in the order of the format's fields; one left out shifts all that follow.
    explicit TemplateReader(std::string_view bytes) : bytes_(bytes) {}

    template <class T>
    T next()
    {
        // A read past the end fails the test but does not stop it: the value stays 0 and no memory
        // outside the resource is touched. The position still moves on, so later reads fail as
        // well, and the 0 ends the loop in nameOrNumber().
        T value{};
        EXPECT_LE(at_ + sizeof(T), bytes_.size());
        if (at_ + sizeof(T) <= bytes_.size())
            std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // A name or a number: "" for none, "#n" for the number n.
    std::wstring nameOrNumber()
    {
        // The first word decides: 0 is an empty name, 0xFFFF says that a number follows, and
        // anything else is already the first character of a text ended by 0. So 0xFFFF, 0x0080
        // reads as "#128".
        const auto first = next<WORD>();
        if (first == 0)
            return {};
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(next<WORD>());
        std::wstring text(1, static_cast<wchar_t>(first));
        for (auto unit = next<WORD>(); unit != 0; unit = next<WORD>())
            text += static_cast<wchar_t>(unit);
        return text;
    }
    // Rounds the offset up to a multiple of 4: 26 becomes 28, and 28 stays.
    void alignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

TEST(ProgramResources, StartDialogIsTheTemplateOfResAsAClassicDialog)
{
    const auto lines = templateLines();
    ASSERT_GT(lines.size(), 1u) << QUORVEX_TEMPLATE;
    const std::string_view bytes = resource(RT_DIALOG, 106);
    ASSERT_FALSE(bytes.empty());
    TemplateReader reader(bytes);

    const auto& header = lines[0];
    EXPECT_EQ(reader.next<DWORD>(), styleOf(header[1]));
    // Checks the template file itself, which the line before only compares with the resource.
    // DS_SETFONT matters to the reads below: with it, the point size and the font name follow the
    // caption.
    EXPECT_EQ(styleOf(header[1]), WS_POPUP | DS_MODALFRAME | DS_SETFOREGROUND | DS_SETFONT);
    EXPECT_EQ(reader.next<DWORD>(), 0u) << "extended style";
    const auto count = reader.next<WORD>();
    // Fatal, because the loop over the controls takes its count from the template's lines and
    // would read past or short of the resource's own.
    ASSERT_EQ(count, lines.size() - 1);
    for (int field = 2; field < 6; ++field)
        EXPECT_EQ(reader.next<short>(), std::stoi(header[field])) << "dialog field " << field;
    EXPECT_EQ(reader.nameOrNumber(), L"") << "menu";
    EXPECT_EQ(reader.nameOrNumber(), L"") << "window class";
    EXPECT_EQ(reader.nameOrNumber(), L"") << "caption";
    EXPECT_EQ(reader.next<WORD>(), 8);
    EXPECT_EQ(reader.nameOrNumber(), L"MS Sans Serif");

    // The system's classes are stored as numbers: 0x80 is a button, 0x82 a static control.
    const std::map<std::string, std::wstring> classes = {{"BUTTON", L"#128"}, {"STATIC", L"#130"}};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto& control = lines[i];
        SCOPED_TRACE("control " + std::to_string(i) + ": " + control[3]);
        // Each control starts on a DWORD boundary, while the texts before it may end on any even
        // offset.
        reader.alignToDword();
        EXPECT_EQ(reader.next<DWORD>(), styleOf(control[2]));
        EXPECT_EQ(reader.next<DWORD>(), 0u) << "extended style";
        for (int field = 4; field < 8; ++field)
            EXPECT_EQ(reader.next<short>(), std::stoi(control[field]));
        // The id is stored unsigned; the cast turns 0xFFFF back into -1, as a template would write
        // it.
        EXPECT_EQ(static_cast<short>(reader.next<WORD>()), std::stoi(control[0])) << "id";
        EXPECT_EQ(reader.nameOrNumber(), classes.at(control[1]));
        EXPECT_EQ(reader.nameOrNumber(), wide(control[3]).value());
        EXPECT_EQ(reader.next<WORD>(), 0) << "creation data";
    }
}

TEST(ProgramResources, BitmapOfTheStartDialogIs120By167In24Bits)
{
    // As a DIB section the bitmap keeps its own colour depth; otherwise it would be converted to
    // the screen's, and the check for 24 bits would depend on the display.
    const HANDLE bitmap = LoadImageW(program(), MAKEINTRESOURCEW(109), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(bitmap, nullptr);
    BITMAP facts{};
    GetObjectW(bitmap, sizeof facts, &facts);
    DeleteObject(bitmap);
    EXPECT_EQ(facts.bmWidth, 120);
    EXPECT_EQ(facts.bmHeight, 167);
    EXPECT_EQ(facts.bmBitsPixel, 24);
}

TEST(ProgramResources, IconComesIn32And24And16Pixels)
{
    // An icon group is a 6-byte header with the count at offset 4, then 14 bytes an image, the
    // width first: the widths lie at offsets 6, 20 and 34. The loop also stops where the resource
    // ends, whatever the count says. The order of the sizes is checked too.
    const std::string_view group = resource(RT_GROUP_ICON, QUORVEX_ICON_RESOURCE);
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    std::vector<int> sizes;
    for (std::size_t i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i)
        sizes.push_back(static_cast<unsigned char>(group[6 + 14 * i]));
    EXPECT_EQ(sizes, (std::vector<int>{32, 24, 16}));

    for (const int size : sizes) {
        SCOPED_TRACE(size);
        auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
        // Picks the image nearest to the size from the group and returns its id, under which the
        // bits lie as a separate RT_ICON resource.
        const int image = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        std::string_view bits = resource(RT_ICON, image);
        ASSERT_FALSE(bits.empty());
        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(bits.data())),
                                                    static_cast<DWORD>(bits.size()), TRUE, 0x00030000, size, size,
                                                    LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP facts{};
        GetObjectW(info.hbmColor, sizeof facts, &facts);
        // GetIconInfo makes copies of both bitmaps, which the caller must delete besides the icon
        // itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        EXPECT_EQ(facts.bmWidth, size);
        EXPECT_EQ(facts.bmHeight, size);
    }
}

// Both programs: version 1.0.0.1 in a Russian block of code page 1251, with the company's name.
TEST(ProgramResources, VersionIs1001InARussianBlockOfCodePage1251)
{
    for (const char* file : {QUORVEX_PROGRAM, QUORVEX_CLI}) {
        SCOPED_TRACE(file);
        const std::wstring path = wide(file).value();
        const Module module{LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)};
        // Asks for the Russian block by its language: MAKELANGID gives 0x0419, the same number as
        // in the translation below.
        EXPECT_NE(
            FindResourceExW(module.handle, RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)),
            nullptr);
        std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
        ASSERT_FALSE(block.empty());
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

        void* value = nullptr;
        UINT length = 0;
        // The values returned point into the block, so they are not freed and hold only while it
        // lives.
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        // Each half packs two numbers of 16 bits: 0x00010000 is 1.0 and 0x00000001 is 0.1,
        // together 1.0.0.1.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);

        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
        // Four bytes are a single pair of language and code page.
        ASSERT_EQ(length, 4u);
        const auto* translation = static_cast<const WORD*>(value);
        EXPECT_EQ(translation[0], 0x0419);
        EXPECT_EQ(translation[1], 1251);

        const auto text = [&](const wchar_t* name) {
            // The key is that pair in hexadecimal: 0419 for Russian, 04E3 for 1251. A string that
            // is not there reads as "(none)", so the comparison fails with a clear text instead of
            // following a stale pointer.
            const std::wstring key = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
            return VerQueryValueW(block.data(), key.c_str(), &value, &length)
                       ? std::wstring(static_cast<const wchar_t*>(value))
                       : std::wstring(L"(none)");
        };
        EXPECT_EQ(text(L"FileVersion"), L"1.0.0.1");
        EXPECT_EQ(text(L"CompanyName"), L"Кворвекс-Лаб");
        EXPECT_EQ(text(L"ProductName"), L"Quorvex");
        // Compared with the name of the file on disk, so renaming a program means changing its
        // version block too.
        const std::wstring name = std::filesystem::path(path).filename().wstring();
        EXPECT_EQ(text(L"OriginalFilename"), name);
    }
}

}  // namespace
