/*
 * Reduces two marks of a table's code page, the language driver byte and the text of a code-page
 * file, to the same NamedPage values. The byte is looked up as a page number, which pageOfMark
 * sorts into a kind and markName prints. The text is brought to a bare upper-case name, loses a
 * prefix such as "CP", and is then compared with the known names. No state is kept between calls.
 */
#include "dbf/CodePageMark.h"

#include <cctype>
#include <cstdio>

#include "text/Text.h"

namespace {

// The code page each language driver id names (0 for an id that names none known).
int pageNumberOf(unsigned char mark)
{
    switch (mark) {
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
        return 437;
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
        return 850;
    case 0x03:
    case 0x58:
    case 0x59:
        return 1252;
    case 0x04:
        return 10000;
    case 0x08:
    case 0x17:
    case 0x66:
        return 865;
    case 0x13:
    case 0x7B:
        return 932;
    case 0x1C:
    case 0x6C:
        return 863;
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
    case 0x87:
        return 852;
    case 0x24:
        return 860;
    case 0x26:
    case 0x65:
        return 866;
    case 0x4D:
    case 0x7A:
        return 936;
    case 0x4E:
    case 0x79:
        return 949;
    case 0x4F:
    case 0x78:
        return 950;
    case 0x50:
    case 0x7C:
        return 874;
    case 0x67:
        return 861;
    case 0x68:
        return 895;
    case 0x69:
        return 620;
    case 0x6A:
    case 0x86:
        return 737;
    case 0x6B:
    case 0x88:
        return 857;
    case 0x7D:
        return 1255;
    case 0x7E:
        return 1256;
    case 0x96:
        return 10007;
    case 0x97:
        return 10029;
    case 0x98:
        return 10006;
    case 0xC8:
        return 1250;
    case 0xC9:
        return 1251;
    case 0xCA:
        return 1254;
    case 0xCB:
        return 1253;
    case 0xCC:
        return 1257;
    default:
        return 0;
    }
}

// The name without the blanks and line ends around it, in capitals, with "-", "_" and blanks
// left out: "Windows-1251" and "windows_1251" read alike.
std::string bareName(std::string_view text)
{
    std::string name;
    for (const char c : asciiUpper(text)) {
        if (c != ' ' && c != '-' && c != '_' && c != '\r' && c != '\n' && c != '\t')
            name += c;
    }
    return name;
}

}  // namespace

NamedPage pageOfMark(unsigned char languageDriver)
{
    if (languageDriver == 0)
        return NamedPage::None;
    // Has to precede the lookup: pageNumberOf gives 437, 850 and 1252 for the first three, which
    // would come out as Other.
    if (languageDriver == 0x01 || languageDriver == 0x02 || languageDriver == 0x03 || languageDriver == 0x57)
        return NamedPage::Generic;
    switch (pageNumberOf(languageDriver)) {
    case 866:
        return NamedPage::Cp866;
    case 1251:
        return NamedPage::Cp1251;
    case 0:
        return NamedPage::Generic;
    default:
        return NamedPage::Other;
    }
}

std::string markName(unsigned char languageDriver)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", languageDriver);
    if (languageDriver == 0)
        return std::string(hex) + " (нет)";
    // 0x57 has no case in pageNumberOf, so without this branch it would be reported as unknown.
    if (languageDriver == 0x57)
        return std::string(hex) + " (ANSI системы)";
    const int page = pageNumberOf(languageDriver);
    return std::string(hex) + (page == 0 ? " (неизвестная)" : " (CP" + std::to_string(page) + ")");
}

NamedPage pageOfCodePageText(std::string_view text)
{
    std::string name = bareName(text);
    // A prefix goes only when a digit follows it: "OEM 866" arrives as "OEM866" and leaves "866",
    // while a lone "ANSI" or "OEM" stays whole for the Generic test below. At most one prefix is
    // removed.
    for (const char* prefix : {"WINDOWS", "ANSI", "OEM", "IBM", "DOS", "CP", "MS"}) {
        const std::string_view p(prefix);
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0
            && std::isdigit(static_cast<unsigned char>(name[p.size()]))) {
            name.erase(0, p.size());
            break;
        }
    }
    if (name.empty())
        return NamedPage::None;
    if (name == "ANSI" || name == "OEM" || name == "SYSTEM" || name == "DEFAULT")
        return NamedPage::Generic;
    if (name == "866")
        return NamedPage::Cp866;
    if (name == "1251")
        return NamedPage::Cp1251;
    // "CP65001" gets here as "65001", its prefix already gone.
    if (name == "UTF8" || name == "65001")
        return NamedPage::Utf8;
    // What is left must be letters and digits to count as a page name: "KOI8-R", now "KOI8R",
    // gives Other, but "1252;" gives None. The cast matters because isalnum is undefined for a
    // negative char.
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return NamedPage::None;
    }
    return NamedPage::Other;
}
