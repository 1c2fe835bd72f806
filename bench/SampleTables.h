// Generated tables for the classifier's benchmark: columns of Russian names, addresses,
// organisations, sentences, notes and pseudographic frames, or of names, places and notes in
// another language, some in capitals, some with several phrases a value; and the bytes of their
// values in a code page.
#pragma once

#include <clocale>
#include <cwctype>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PageText.h"
#include "SamplePhrases.h"
#include "text/Text.h"

namespace sample_tables {

using Random = std::mt19937;
using Phrases = std::span<const std::string_view>;

inline int number(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

inline std::string_view pick(Random& random, Phrases list)
{
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

// Capitals, as many old tables write everything (by the C library, in a UTF-8 locale).
inline std::string capitals(std::string_view utf8)
{
    static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)localeSet;
    std::string result;
    for (std::size_t at = 0; at < utf8.size();)
        appendUtf8(result,
                   static_cast<char32_t>(std::towupper(static_cast<wint_t>(russian_text::nextCharacter(utf8, at)))));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Values

// What a table's column holds.
enum class Kind { People, Places, Organisations, Sentences, Notes, Statuses, Rows, Framed };

struct Language {
    const char* name;
    Phrases people, places, notes;  // empty for Russian, which has a generator of its own
    bool framed;                    // whether its tables may be drawn in pseudographics
};

namespace phrases = sample_phrases;

inline std::string person(Random& random)
{
    const std::string_view surname = pick(random, phrases::SURNAMES);
    const std::string_view first = pick(random, phrases::FIRST_NAMES);
    const std::string_view middle = pick(random, phrases::PATRONYMICS);
    switch (number(random, 0, 3)) {
    case 0:
        return std::string(surname) + " " + std::string(first) + " " + std::string(middle);
    case 1:
        return std::string(surname) + " " + std::string(first.substr(0, 2)) + "." + std::string(middle.substr(0, 2))
               + ".";
    case 2:
        return std::string(surname);
    default:
        return std::string(first) + " " + std::string(surname);
    }
}

inline std::string address(Random& random)
{
    std::string text;
    if (number(random, 0, 2) == 0)
        text += std::to_string(number(random, 100000, 699999)) + ", ";
    if (number(random, 0, 1) == 0)
        text += "г. " + std::string(pick(random, phrases::CITIES)) + ", ";
    text += std::string(pick(random, phrases::STREET_KINDS)) + " " + std::string(pick(random, phrases::STREETS))
            + ", д. " + std::to_string(number(random, 1, 150));
    if (number(random, 0, 3) == 0)
        text += ", корп. " + std::to_string(number(random, 1, 5));
    if (number(random, 0, 1) == 0)
        text += ", кв. " + std::to_string(number(random, 1, 300));
    return text;
}

// A page without « » gets ASCII quotes (see fitted).
inline std::string organisation(Random& random)
{
    return std::string(pick(random, phrases::ORGANISATION_KINDS)) + " «"
           + std::string(pick(random, phrases::ORGANISATIONS)) + "»";
}

// A row of a table drawn in single or double lines, or a line of it with a name in it.
inline std::string frameRow(Random& random, Phrases names)
{
    const bool doubled = number(random, 0, 3) == 0;
    switch (number(random, 0, 3)) {
    case 0:
        return doubled ? "╔══════════════╦══════════╗" : "┌──────────────┬──────────┐";
    case 1:
        return doubled ? "╠══════════════╬══════════╣" : "├──────────────┼──────────┤";
    case 2:
        return doubled ? "╚══════════════╩══════════╝" : "└──────────────┴──────────┘";
    default: {
        const std::string bar = doubled ? "║" : "│";
        return bar + " " + std::string(pick(random, names)) + " " + bar + " " + std::to_string(number(random, 1, 999))
               + " " + bar;
    }
    }
}

inline std::string russianPart(Random& random, Kind kind)
{
    switch (kind) {
    case Kind::People:
        return person(random);
    case Kind::Places:
        return address(random);
    case Kind::Organisations:
        return organisation(random);
    case Kind::Sentences:
        return std::string(pick(random, phrases::SENTENCES));
    case Kind::Notes:
        return std::string(pick(random, phrases::NOTES));
    case Kind::Statuses:
        return std::string(pick(random, phrases::STATUSES));
    case Kind::Rows:
        return person(random) + " | " + address(random) + " | " + std::string(pick(random, phrases::NOTES));
    case Kind::Framed:
        return number(random, 0, 2) == 0 ? frameRow(random, phrases::SURNAMES) : person(random);
    }
    return {};
}

// A place with a house number after it, half the time.
inline std::string place(Random& random, const Language& language)
{
    std::string text(pick(random, language.places));
    if (number(random, 0, 1) == 0)
        text += " " + std::to_string(number(random, 1, 150));
    return text;
}

inline std::string phrasePart(Random& random, const Language& language, Kind kind)
{
    switch (kind) {
    case Kind::People:
        return std::string(pick(random, language.people));
    case Kind::Places:
        return place(random, language);
    case Kind::Rows:
        return std::string(pick(random, language.people)) + " | " + place(random, language) + " | "
               + std::string(pick(random, language.notes));
    case Kind::Framed:
        return number(random, 0, 2) == 0 ? frameRow(random, language.people)
                                         : std::string(pick(random, language.people));
    default:
        return std::string(pick(random, language.notes));
    }
}

inline bool isRussian(const Language& language) { return language.people.empty(); }

// One value of the kind, in UTF-8 (or the bytes of a two-byte page, for Chinese).
inline std::string value(Random& random, const Language& language, Kind kind, bool longValues)
{
    std::string text;
    const int parts = longValues ? number(random, 2, 5) : 1;
    for (int part = 0; part < parts; ++part) {
        if (part > 0)
            text += kind == Kind::Sentences ? ". " : "; ";
        text += isRussian(language) ? russianPart(random, kind) : phrasePart(random, language, kind);
    }
    return text;
}

// The kinds a language's tables may hold, the framed one last.
inline std::vector<Kind> kindsOf(const Language& language, bool framed)
{
    std::vector<Kind> kinds =
        isRussian(language) ? std::vector<Kind>{Kind::People, Kind::Places,   Kind::Organisations, Kind::Sentences,
                                                Kind::Notes,  Kind::Statuses, Kind::Rows}
                            : std::vector<Kind>{Kind::People, Kind::Places, Kind::Notes, Kind::Rows};
    if (framed && language.framed)
        kinds.push_back(Kind::Framed);
    return kinds;
}

// ---------------------------------------------------------------------------------------------
// Tables

struct Table {
    Kind kind = Kind::People;
    bool capitalsOnly = false;
    std::vector<std::string> values;  // UTF-8 (Chinese: GBK)
};

inline Table table(Random& random, const Language& language, int size, bool framed, bool capitalsAllowed = true)
{
    const std::vector<Kind> kinds = kindsOf(language, framed);
    Table t;
    t.kind = kinds[static_cast<std::size_t>(number(random, 0, static_cast<int>(kinds.size()) - 1))];
    t.capitalsOnly = capitalsAllowed && number(random, 0, 3) == 0;
    const bool longValues = number(random, 0, 2) == 0;
    for (int i = 0; i < size; ++i) {
        std::string text = value(random, language, t.kind, longValues);
        t.values.push_back(t.capitalsOnly ? capitals(text) : text);
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Pages

// The name of a page of SamplePages.h, or one of these two.
inline constexpr std::string_view UTF8 = "UTF-8";
inline constexpr std::string_view GBK = "GBK";  // the values are GBK bytes already

inline bool pageHas(std::string_view pageName, char32_t c)
{
    const sample_pages::Page& page = page_text::page(pageName);
    for (const char16_t code : page.upper) {
        if (code == c)
            return true;
    }
    return false;
}

// The text with the signs the page lacks written in ASCII, as text in such a page wrote them.
inline std::string fitted(std::string_view utf8, std::string_view pageName)
{
    std::string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = russian_text::nextCharacter(utf8, at);
        const char* ascii = c < 0x80 || pageHas(pageName, c) ? nullptr : c == U'№' ? "N" : russian_text::asciiFor(c);
        if (ascii != nullptr)
            text += ascii;
        else
            text.append(utf8, start, at - start);
    }
    return text;
}

inline bool hasPseudographics(std::string_view pageName)
{
    return pageName == UTF8 || (pageName != GBK && pageHas(pageName, U'─') && pageHas(pageName, U'═'));
}

// The bytes of a value in the page.
inline std::string encodedIn(const std::string& value, std::string_view pageName)
{
    if (pageName == UTF8 || pageName == GBK)
        return value;
    return page_text::encoded(fitted(value, pageName), pageName);
}

}  // namespace sample_tables
