#include "job/Int2Txt.h"

#include <cstdio>

std::string INT2TXT(const int& n)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", n);
    std::string text(digits, static_cast<std::size_t>(length));
    text.resize(20, ' ');
    return text;
}
