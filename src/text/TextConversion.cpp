#include "text/TextConversion.h"

#include <algorithm>
#include <cstring>

#include "text/CodePages.h"
#include "text/Text.h"

namespace {

// The converted text of the argument up to its first NUL and without its trailing blanks, then
// a NUL and blanks; when it does not fit, as much of it as fits and no NUL. Returns the length
// of the converted text.
using Conversion = std::size_t (*)(const char* source, char* destination, std::size_t limit);

std::size_t convertText(Conversion convert, std::string_view text, std::span<char> result)
{
    text = withoutTrailingBlanks(text);
    const std::size_t length = convert(text.data(), result.data(), std::min(text.size(), result.size()));
    if (length < result.size()) {
        result[length] = '\0';
        std::memset(result.data() + length + 1, ' ', result.size() - length - 1);
    }
    return length;
}

}  // namespace

std::size_t ANSI2OEM(std::string_view text, std::span<char> result)
{
    return convertText(codepages::charToOem, text, result);
}

std::size_t OEM2ANSI(std::string_view text, std::span<char> result)
{
    return convertText(codepages::oemToChar, text, result);
}
