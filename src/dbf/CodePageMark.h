// What a table says of its own code page: the language driver id in header byte 29, and the
// text of a code-page file (.cpg) beside it.
#pragma once

#include <string>
#include <string_view>

constexpr unsigned char MARK_866_FOXPRO = 0x26;  // code page 866 as FoxPro names it
constexpr unsigned char MARK_866_DBASE = 0x65;   // and as dBASE does
constexpr unsigned char MARK_1251 = 0xC9;

// The page a mark names.
enum class NamedPage {
    None,     // no mark, or a .cpg that names nothing known
    Generic,  // a default that many tools write whatever the text (see pageOfMark)
    Cp866,
    Cp1251,
    Utf8,
    Other,  // a page of its own: another language's, or another Cyrillic page
};

// The page of header byte 29. 0x01 (437), 0x02 (850), 0x03 (1252) and 0x57 (the system's ANSI
// page) are Generic: they are the defaults of common tools and stand on many Russian tables.
// An id that names no page known here is Generic too.
NamedPage pageOfMark(unsigned char languageDriver);

// The page a mark names, in words for a report: "0x7A (CP936)", "0x65 (CP866)", "0x00 (нет)".
std::string markName(unsigned char languageDriver);

// The page a .cpg file's text names ("866", "CP1251", "UTF-8", "1252", "KOI8-R", ...), in any
// letter case, with blanks and a line end around it.
NamedPage pageOfCodePageText(std::string_view text);
