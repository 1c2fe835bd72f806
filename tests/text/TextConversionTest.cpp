/*
 * Runs ANSI2OEM and OEM2ANSI over fixed texts and compares complete result buffers, not only the
 * text in front of the NUL. Both routines go through resultOf, which supplies a prefilled buffer
 * and checks the returned length against the bytes. Expected buffers come from filled, or are
 * written out where the text is cut and no NUL fits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CodePageFacts.h"
#include "recode/QuorvexSub.h"
#include "text/TextConversion.h"

using namespace std::string_literals;

namespace {

using Routine = std::size_t (*)(std::string_view, std::span<char>);

// The routine's result of the given length, over a buffer that held other bytes before. The
// length it returns is where the result's NUL stands, or the whole result when there is none.
std::string resultOf(Routine routine, const std::string& text, std::size_t resultLength)
{
    // The filler is neither NUL nor blank, so a byte the routine leaves unwritten shows up in the
    // comparison.
    std::vector<char> result(resultLength, '\x55');
    const std::size_t length = routine(text, result);
    const std::string bytes(result.begin(), result.end());
    // Without a NUL, find gives npos, the largest size_t, and min turns that into resultLength.
    EXPECT_EQ(length, std::min(bytes.find('\0'), resultLength));
    return bytes;
}

std::string ansi2oem(const std::string& text, std::size_t resultLength)
{
    return resultOf(ANSI2OEM, text, resultLength);
}
std::string oem2ansi(const std::string& text, std::size_t resultLength)
{
    return resultOf(OEM2ANSI, text, resultLength);
}

// The converted text, its NUL and blanks up to the length.
std::string filled(const std::string& text, std::size_t length)
{
    // Needs length greater than text.size(): the subtraction is unsigned and would wrap on an
    // exact fit.
    return text + '\0' + std::string(length - text.size() - 1, ' ');
}

}  // namespace

TEST(TextConversion, ResultIsTheConvertedTextItsNulAndBlanks)
{
    // The s suffix keeps the bytes behind an embedded NUL; a plain literal would end there on
    // becoming a std::string.
    const struct {
        const char* what;
        std::string (*routine)(const std::string&, std::size_t);
        std::string text;
        std::string converted;  // up to the result's NUL
    } cases[] = {
        {"empty", ansi2oem, "", ""},
        {"all blank", oem2ansi, "      ", ""},
        {"Russian letters and Yo", ansi2oem, "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8", "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1"},
        {"Russian letters and Yo back", oem2ansi, "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1",
         "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8"},
        {"trailing blanks dropped", ansi2oem, "\xC0\xE1  ", "\x80\xA1"},
        {"leading blanks kept", oem2ansi, "  \x80\xA1", "  \xC0\xE1"},
        {"stops at the first NUL", ansi2oem, "\xC0\0\xE1"s, "\x80"},
        {"a field of NULs", oem2ansi, std::string(8, '\0'), ""},
        {"blanks are dropped at the end of the whole argument, not before its NUL", ansi2oem, "a \0b"s, "a "},
        {"blanks behind a NUL go with it", oem2ansi, "a\0 "s, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.routine(c.text, 512), filled(c.converted, 512)) << c.what;
}

TEST(TextConversion, BytesBelow80Unchanged)
{
    std::string ascii;
    // Starts at 1 because a NUL would end the text; the blank sits mid-text, so it is not dropped
    // as trailing.
    for (int byte = 1; byte < 0x80; ++byte)
        ascii += static_cast<char>(byte);
    EXPECT_EQ(ansi2oem(ascii, 512), filled(ascii, 512));
    EXPECT_EQ(oem2ansi(ascii, 512), filled(ascii, 512));
}

TEST(TextConversion, TextThatDoesNotFitIsCutWithoutNul)
{
    const std::string windowsA(600, '\xC0');
    const std::string dosA(600, '\x80');
    EXPECT_EQ(ansi2oem(windowsA.substr(0, 512), 512), dosA.substr(0, 512));
    EXPECT_EQ(ansi2oem(windowsA, 512), dosA.substr(0, 512));
    EXPECT_EQ(oem2ansi("\x8F\xE0\xA8\xA2\xA5\xE2", 4), "\xCF\xF0\xE8\xE2");
    EXPECT_EQ(ansi2oem("abc", 0), "");
    // 511 bytes are the longest text that still gets its NUL in 512, with no room for blanks.
    EXPECT_EQ(ansi2oem(windowsA.substr(0, 511), 512), dosA.substr(0, 511) + '\0');
}

TEST(TextConversion, LongTextsConvertWhole)
{
    const CodePageFacts& facts = codePageFacts();
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += static_cast<char>(1 + i % 255);
    // Ends the 2001 bytes with neither a blank nor a NUL, so nothing is trimmed: 3000 leaves the
    // NUL and 998 blanks.
    text += 'x';
    EXPECT_EQ(ansi2oem(text, 3000), filled(mapped(facts.charToOem, text), 3000));
    EXPECT_EQ(oem2ansi(text, 3000), filled(mapped(facts.oemToChar, text), 3000));
}
