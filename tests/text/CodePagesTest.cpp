#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePageFacts.h"
#include "text/CodePages.h"

namespace {

using Conversion = void (*)(const char*, char*);

// The conversion of the one byte as a string of its own: the converted byte and the NUL.
unsigned char convertedByte(Conversion convert, int byte)
{
    const char source[2] = {static_cast<char>(byte), '\0'};
    char destination[2] = {'\x55', '\x55'};
    convert(source, destination);
    EXPECT_EQ(destination[byte == 0 ? 0 : 1], '\0') << "byte " << byte;
    return static_cast<unsigned char>(destination[0]);
}

}  // namespace

TEST(CodePages, EveryByteConvertsAsTheFactsSay)
{
    const CodePageFacts& facts = codePageFacts();
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(convertedByte(codepages::charToOem, byte), facts.charToOem[byte]) << "CharToOem of byte " << byte;
        EXPECT_EQ(convertedByte(codepages::oemToChar, byte), facts.oemToChar[byte]) << "OemToChar of byte " << byte;
    }
}

TEST(CodePages, RussianLettersAndYoBothWays)
{
    // А Я а п р я Ё ё
    const std::string windows = "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8";
    const std::string dos = "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1";
    char converted[16];
    codepages::charToOem(windows.c_str(), converted);
    EXPECT_EQ(std::string(converted), dos);
    codepages::oemToChar(dos.c_str(), converted);
    EXPECT_EQ(std::string(converted), windows);
}

TEST(CodePages, ConversionStopsAtTheSourcesNul)
{
    char converted[8] = "xxxxxxx";
    codepages::oemToChar("\x8F\xE0\0\x8F", converted);
    EXPECT_EQ(std::string(converted, 3), std::string("\xCF\xF0\0", 3));
    EXPECT_EQ(converted[3], 'x');
}

// The counted form works on 16 bytes at a time where it can; every length, every place of a NUL
// and of a byte outside the letter runs must give what the table gives byte by byte.
TEST(CodePages, CountedConversionAtEveryLengthAndStop)
{
    const CodePageFacts& facts = codePageFacts();
    const struct {
        const char* what;
        std::size_t (*convert)(const char*, char*, std::size_t);
        const ByteMap& table;
        std::string letters;  // in the source code page, all inside the runs
        char outsider;        // a source byte outside the runs
    } directions[] = {
        {"CharToOem", codepages::charToOem, facts.charToOem, "\xC0\xDF\xE0\xEF\xF0\xFF 1a", '\xA8'},
        {"OemToChar", codepages::oemToChar, facts.oemToChar, "\x80\x9F\xA0\xAF\xE0\xEF 1a", '\xF0'},
    };
    for (const auto& d : directions) {
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string plain;
            for (std::size_t i = 0; i < length; ++i)
                plain += d.letters[i % d.letters.size()];
            std::vector<std::string> texts = {plain};
            for (std::size_t at = 0; at < length; ++at) {
                texts.push_back(plain);
                texts.back()[at] = d.outsider;
                texts.push_back(plain);
                texts.back()[at] = '\0';
            }
            for (const std::string& text : texts) {
                const std::size_t stop = std::min(text.find('\0'), text.size());
                std::string converted(length + 1, '\x55');
                EXPECT_EQ(d.convert(text.data(), converted.data(), length), stop) << d.what << " length " << length;
                EXPECT_EQ(converted.substr(0, stop), mapped(d.table, text.substr(0, stop)))
                    << d.what << " length " << length;
                EXPECT_EQ(converted.substr(stop), std::string(length + 1 - stop, '\x55'))
                    << d.what << " length " << length;
                std::string inPlace = text;
                d.convert(inPlace.data(), inPlace.data(), length);
                EXPECT_EQ(inPlace.substr(0, stop), mapped(d.table, text.substr(0, stop))) << d.what << " in place";
            }
        }
    }
}
