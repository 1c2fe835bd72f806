/*
 * Checks INT2TXT on zero, ordinary values and both int limits, padding each expected text with
 * blanks to twenty characters.
 */
#include <gtest/gtest.h>

#include "job/Int2Txt.h"

TEST(Int2Txt, LeftJustifiedAndBlankPaddedToTwentyCharacters)
{
    const struct {
        int value;
        // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
        const char* digits;
    } cases[] = {{0, "0"}, {2000, "2000"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        const std::string text = INT2TXT(c.value);
        EXPECT_EQ(text, std::string(c.digits) + std::string(20 - std::string(c.digits).size(), ' ')) << c.value;
    }
}
