// UTF-8 and UTF-16 both ways, exactly, lone surrogates included.
#include <gtest/gtest.h>

#include "platform/Utf16.h"

namespace {

using platform::utf16Of;
using platform::utf8Of;

TEST(Utf16, EveryKindOfCharacterGoesThereAndBack)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"table.dbf", u"table.dbf"},
        {"Карта района.DBF", u"Карта района.DBF"},
        {"\xC2\xA9 \xE2\x82\xAC", u"\u00A9 \u20AC"},
        {"\xF0\x9F\x97\xBA", u"\U0001F5FA"},
        {"\xED\xA0\x80x", std::u16string{char16_t(0xD800), u'x'}},  // a lone high surrogate
        {"\xED\xBF\xBF", std::u16string{char16_t(0xDFFF)}},         // a lone low surrogate
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the conversion has to set it.
        bool valid = false;
        EXPECT_EQ(utf16Of(c.utf8, valid), c.utf16) << c.utf8;
        EXPECT_TRUE(valid) << c.utf8;
        EXPECT_EQ(utf8Of(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, InvalidUtf8IsRefused)
{
    // In order: a lone continuation byte, an overlong U+0000, a lead byte with nothing after it,
    // overlong three-byte and four-byte forms, a lead byte beyond U+10FFFF, a byte that UTF-8
    // never uses, and a three-byte character cut after two bytes.
    for (const std::string bytes :
         {"\x80", "\xC0\x80", "\xC3", "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF5\x80\x80\x80", "a\xFF", "\xE2\x82"}) {
        // Starts true, so a refusal must clear it.
        bool valid = true;
        EXPECT_TRUE(utf16Of(bytes, valid).empty());
        EXPECT_FALSE(valid);
    }
}

}  // namespace
