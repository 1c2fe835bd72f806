// The order of NTFS's listings: names compared by their upcased UTF-16 code units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/NameOrder.h"

namespace {

using platform::listedBefore;
using platform::upcasedUnit;

TEST(NameOrder, EachUnitHasItsCapital)
{
    const struct {
        char16_t unit;
        char16_t capital;
    } cases[] = {
        {u'a', u'A'},
        {u'z', u'Z'},
        {u'A', u'A'},
        {u'1', u'1'},
        {u'_', u'_'},
        {u'а', u'А'},
        {u'я', u'Я'},
        {u'ё', u'Ё'},
        {u'ѐ', u'Ѐ'},
        {u'џ', u'Џ'},
        {u'ґ', u'Ґ'},
        {u'ß', u'ß'},
        {u'ÿ', u'Ÿ'},
        {u'ǆ', u'Ǆ'},
        {u'ǅ', u'Ǆ'},
        {u'ω', u'Ω'},
        {u'ς', u'Σ'},
        {u'ａ', u'Ａ'},
        {u'ā', u'Ā'},
        {u'Ā', u'Ā'},
        {char16_t(0xD83D), char16_t(0xD83D)},  // a surrogate stands for itself
        {char16_t(0xFFFF), char16_t(0xFFFF)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upcasedUnit(c.unit), c.capital) << std::hex << static_cast<unsigned>(c.unit);
}

TEST(NameOrder, NamesGoAsNtfsListsThem)
{
    // Each name before the next: letter case counts for nothing but a tie, "_" (0x5F) comes after
    // every capital (and so after "z"), Cyrillic after Latin, Ё (0x0401) before А (0x0410), a
    // character beyond the BMP (its surrogates, 0xD83D) before the full-width letters (0xFF21).
    const std::vector<std::string> order = {
        "",       ".dbf",  "1.dbf", "10.dbf", "2.dbf",  "A.dbf", "a.dbf", "a.DBF1", "ab.dbf", "B.dbf",    "bz.dbf",
        "b_.dbf", "Z.dbf", "_.dbf", "Ё.dbf",  "ё1.dbf", "а.dbf", "Б.dbf", "я.dbf",  "ꙁ.dbf",  "🗺.dbf", "Ａ.dbf",
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        EXPECT_TRUE(listedBefore(order[i], order[i + 1])) << order[i] << " before " << order[i + 1];
        EXPECT_FALSE(listedBefore(order[i + 1], order[i])) << order[i + 1] << " not before " << order[i];
    }
    EXPECT_FALSE(listedBefore("a.dbf", "a.dbf"));
}

TEST(NameOrder, BytesThatAreNoUtf8StillHaveOnePlace)
{
    // Each such byte counts as 0xDC00 plus the byte: after the letters, before U+E000 and up.
    EXPECT_TRUE(listedBefore("\xFF.dbf", "\xEE\x80\x80.dbf"));
    EXPECT_TRUE(listedBefore("я.dbf", "\xD1.dbf"));
    EXPECT_TRUE(listedBefore("\x80", "\x81"));
    std::vector<std::string> names = {"\xFF", "b", "\xC3", "A", "\xC3\xA9"};
    std::sort(names.begin(), names.end(), listedBefore);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "\xC3\xA9", "\xC3", "\xFF"}));
}

}  // namespace
