#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "text/translation/ByteTranslation.h"
#include "text/CodePageTables.h"

namespace {

struct NamedTable {
    const char* name;
    const ByteTable& table;
};

// Tables whose entries follow no pattern: one for every byte, one that keeps ASCII (so that the
// forms take the paths meant for code pages) with random upper entries and two short runs.
struct RandomTables {
    ByteTable any;
    ByteTable asciiKept;
};

const RandomTables& randomTables()
{
    static const RandomTables tables = [] {
        RandomTables made;
        std::mt19937 random(20240611);
        for (int byte = 0; byte < 256; ++byte) {
            made.any[byte] = static_cast<unsigned char>(random());
            made.asciiKept[byte] = byte < 0x80 ? static_cast<unsigned char>(byte)
                                               : static_cast<unsigned char>(random());
        }
        for (int byte = 0x90; byte < 0x98; ++byte)
            made.asciiKept[byte] = static_cast<unsigned char>(byte + 0x31);
        for (int byte = 0xF0; byte < 0xF5; ++byte)
            made.asciiKept[byte] = static_cast<unsigned char>(byte - 0x70);
        return made;
    }();
    return tables;
}

std::vector<NamedTable> tables()
{
    return {{"1251 to 866", codepages::ANSI_TO_OEM},
            {"866 to 1251", codepages::OEM_TO_ANSI},
            {"random", randomTables().any},
            {"random, ASCII kept", randomTables().asciiKept}};
}

std::string mapped(const ByteTable& table, std::string text)
{
    for (char& byte : text)
        byte = static_cast<char>(table[static_cast<unsigned char>(byte)]);
    return text;
}

// Guard bytes on either side of the translated range show a write outside it.
constexpr std::size_t GUARD = 64;
constexpr char GUARD_BYTE = '\x5A';

// Translates text[0, length) at `alignment` bytes past a 64-byte boundary and checks it byte for
// byte against the table, and that nothing around it changed. False after the first failure.
bool translatesExactly(const ByteTranslationForm& form, const NamedTable& table, const std::string& text,
                       std::size_t alignment)
{
    alignas(64) static char buffer[GUARD + 64 + 1024 + GUARD];
    std::fill(std::begin(buffer), std::end(buffer), GUARD_BYTE);
    char* const start = buffer + GUARD + alignment;
    std::copy(text.begin(), text.end(), start);
    form.translate(table.table, start, text.size());

    const std::string expected = std::string(GUARD + alignment, GUARD_BYTE) + mapped(table.table, text)
                                 + std::string(sizeof buffer - GUARD - alignment - text.size(), GUARD_BYTE);
    const std::string actual(buffer, sizeof buffer);
    if (actual == expected)
        return true;
    const auto at =
        static_cast<std::size_t>(std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin());
    ADD_FAILURE() << form.name << ", table " << table.name << ", length " << text.size() << ", alignment " << alignment
                  << ": byte " << static_cast<long>(at) - static_cast<long>(GUARD + alignment) << " is "
                  << int(static_cast<unsigned char>(actual[at])) << ", not "
                  << int(static_cast<unsigned char>(expected[at]));
    return false;
}

// Every length from 0 to 300 at every alignment in a 64-byte line, each text cut from the front
// of the one source.
void checkEveryLengthAndAlignment(const std::string& source)
{
    for (const ByteTranslationForm& form : byteTranslationForms()) {
        for (const NamedTable& table : tables()) {
            for (std::size_t alignment = 0; alignment < 64; ++alignment) {
                for (std::size_t length = 0; length <= 300; ++length) {
                    if (!translatesExactly(form, table, source.substr(0, length), alignment))
                        return;
                }
            }
        }
    }
}

}  // namespace

TEST(ByteTranslation, EveryFormTranslatesAll256BytesAtEveryLengthAndAlignment)
{
    // Each byte value in turn, then the same bytes from the top down, so that every block holds
    // bytes from across the table and every byte value stands at every place of a block.
    std::string source(256, '\0');
    std::iota(source.begin(), source.end(), '\0');
    for (int byte = 255; byte >= 0; byte -= 3)
        source += static_cast<char>(byte);
    checkEveryLengthAndAlignment(source);
}

TEST(ByteTranslation, EveryFormTranslatesRandomBytes)
{
    std::mt19937 random(7);
    std::string bytes(1024, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    checkEveryLengthAndAlignment(bytes);
}

// Mostly ASCII and letters with a byte from elsewhere here and there: blocks that the vector
// forms take each way, side by side in one text.
TEST(ByteTranslation, EveryFormTranslatesTextLikeBytes)
{
    std::mt19937 random(11);
    std::string text(1024, '\0');
    for (char& byte : text) {
        const unsigned kind = random() % 20;
        byte = static_cast<char>(kind < 8    ? 0x20 + random() % 0x60
                                 : kind < 19 ? 0xC0 + random() % 0x40
                                             : 0x80 + random() % 0x80);
    }
    checkEveryLengthAndAlignment(text);
    for (char& byte : text) {
        if (static_cast<unsigned char>(byte) >= 0xC0)
            byte = static_cast<char>(codepages::ANSI_TO_OEM[static_cast<unsigned char>(byte)]);
    }
    checkEveryLengthAndAlignment(text);
}

TEST(ByteTranslation, LongTextsOfEveryKind)
{
    std::mt19937 random(3);
    std::string text(100'000, '\0');
    for (char& byte : text)
        byte = static_cast<char>(random());
    for (const ByteTranslationForm& form : byteTranslationForms()) {
        for (const NamedTable& table : tables()) {
            std::string translated = text;
            form.translate(table.table, translated.data(), translated.size());
            EXPECT_TRUE(translated == mapped(table.table, text)) << form.name << ", table " << table.name;
        }
    }
    for (const NamedTable& table : tables()) {
        std::string translated = text;
        translateBytes(table.table, translated.data(), translated.size());
        EXPECT_TRUE(translated == mapped(table.table, text)) << "translateBytes, table " << table.name;
    }
}

TEST(ByteTranslation, FormsOfThisProcessor)
{
    std::vector<std::string> names;
    for (const ByteTranslationForm& form : byteTranslationForms())
        names.emplace_back(form.name);
#if defined(__x86_64__)
    std::vector<std::string> expected = {"scalar", "sse2"};
    if (__builtin_cpu_supports("avx2"))
        expected.emplace_back("avx2");
#else
    const std::vector<std::string> expected = {"scalar", "portable"};
#endif
    EXPECT_EQ(names, expected);
}
