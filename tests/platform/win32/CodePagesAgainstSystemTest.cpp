// The program's exact 1251/866 tables against Windows' own CharToOemA and OemToCharA, on a system
// whose ANSI page is 1251 and whose OEM page is 866 (under Wine: a Russian locale).
#include <gtest/gtest.h>
#include <windows.h>

#include "text/CodePages.h"

namespace {

TEST(CodePagesAgainstSystem, EveryByteAsCharToOemAAndOemToCharAConvertIt)
{
    ASSERT_EQ(::GetACP(), 1251u) << "the system's ANSI code page must be 1251";
    ASSERT_EQ(::GetOEMCP(), 866u) << "the system's OEM code page must be 866";
    for (int byte = 1; byte < 256; ++byte) {
        const char source[2] = {static_cast<char>(byte), '\0'};
        char system[2] = {};
        char ours[2] = {};
        ASSERT_TRUE(::CharToOemA(source, system));
        codepages::charToOem(source, ours);
        EXPECT_EQ(static_cast<unsigned char>(ours[0]), static_cast<unsigned char>(system[0]))
            << "CharToOemA of 0x" << std::hex << byte;
        ASSERT_TRUE(::OemToCharA(source, system));
        codepages::oemToChar(source, ours);
        EXPECT_EQ(static_cast<unsigned char>(ours[0]), static_cast<unsigned char>(system[0]))
            << "OemToCharA of 0x" << std::hex << byte;
    }
}

}  // namespace
