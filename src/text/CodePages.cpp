// CharToOemA / OemToCharA (and their counted forms) for ANSI 1251 and OEM 866.
#include "text/CodePages.h"

#include <cstring>

#include "text/CodePageTables.h"
#include "text/translation/ByteTranslation.h"

namespace codepages {
namespace {

// Converts up to the first NUL or `limit` bytes, whichever comes first, and returns how many
// it converted. Works in place too.
std::size_t convertBytes(const ByteTable& table, const char* source, char* destination, std::size_t limit)
{
    const void* nul = std::memchr(source, '\0', limit);
    const std::size_t length = nul == nullptr ? limit
                                              : static_cast<std::size_t>(static_cast<const char*>(nul) - source);
    if (destination != source && length > 0)
        std::memmove(destination, source, length);
    translateBytes(table, destination, length);
    return length;
}

void convertString(const ByteTable& table, const char* source, char* destination)
{
    const std::size_t length = std::strlen(source);
    convertBytes(table, source, destination, length);
    destination[length] = '\0';
}

}  // namespace

void charToOem(const char* source, char* destination) { convertString(ANSI_TO_OEM, source, destination); }
void oemToChar(const char* source, char* destination) { convertString(OEM_TO_ANSI, source, destination); }

std::size_t charToOem(const char* source, char* destination, std::size_t limit)
{
    return convertBytes(ANSI_TO_OEM, source, destination, limit);
}

std::size_t oemToChar(const char* source, char* destination, std::size_t limit)
{
    return convertBytes(OEM_TO_ANSI, source, destination, limit);
}

}  // namespace codepages
