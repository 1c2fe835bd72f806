/*
 * Checks the platform's two code-page conversions, charToOem and oemToChar, against a table of
 * facts and against known Russian text. Each byte is converted as a string of its own, so a
 * mismatch names the exact byte; longer strings then show that letters convert in sequence and
 * that the terminating NUL is respected.
 */
#include <gtest/gtest.h>

#include "CodePageFacts.h"
#include "platform/Platform.h"

namespace {

using Conversion = void (*)(const char*, char*);

// The conversion of the one byte as a string of its own: the converted byte and the NUL.
unsigned char convertedByte(Conversion convert, int byte)
{
    const char source[2] = {static_cast<char>(byte), '\0'};
    // Filled with a non-NUL value so that a terminator the conversion fails to write is noticed.
    char destination[2] = {'\x55', '\x55'};
    convert(source, destination);
    // Byte 0 makes the source an empty string, so its terminator lands at index 0 instead of 1.
    EXPECT_EQ(destination[byte == 0 ? 0 : 1], '\0') << "byte " << byte;
    return static_cast<unsigned char>(destination[0]);
}

}  // namespace

TEST(CodePages, EveryByteConvertsAsTheFactsSay)
{
    const CodePageFacts& facts = codePageFacts();
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(convertedByte(platform::charToOem, byte), facts.charToOem[byte]) << "CharToOem of byte " << byte;
        EXPECT_EQ(convertedByte(platform::oemToChar, byte), facts.oemToChar[byte]) << "OemToChar of byte " << byte;
    }
}

TEST(CodePages, RussianLettersAndYoBothWays)
{
    // А Я а п р я Ё ё
    const std::string windows = "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8";
    const std::string dos = "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1";
    char converted[16];
    platform::charToOem(windows.c_str(), converted);
    EXPECT_EQ(std::string(converted), dos);
    platform::oemToChar(dos.c_str(), converted);
    EXPECT_EQ(std::string(converted), windows);
}

TEST(CodePages, ConversionStopsAtTheSourcesNul)
{
    char converted[8] = "xxxxxxx";
    platform::oemToChar("\x8F\xE0\0\x8F", converted);
    EXPECT_EQ(std::string(converted, 3), std::string("\xCF\xF0\0", 3));
    // Still the filler: nothing may be written past the copied NUL.
    EXPECT_EQ(converted[3], 'x');
}
