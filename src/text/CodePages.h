// Windows Cyrillic (1251) and DOS Cyrillic (866) as the system converts them.
#pragma once

#include <cstddef>

namespace codepages {

// CharToOemA / OemToCharA for ANSI 1251 and OEM 866: convert the NUL-terminated source into
// the destination (at least as long as the source and its NUL), ending it with a NUL.
void charToOem(const char* source, char* destination);
void oemToChar(const char* source, char* destination);
// The same up to the source's first NUL or its first `limit` bytes, whichever comes first, with
// no NUL appended: the number of bytes converted.
std::size_t charToOem(const char* source, char* destination, std::size_t limit);
std::size_t oemToChar(const char* source, char* destination, std::size_t limit);

}  // namespace codepages
