/*
 * Builds the keys by which folder names are ordered. A UTF-8 name is first turned into UTF-16
 * units, stray bytes included, and then takes the same path as a UTF-16 name, so both forms give
 * comparable keys. Capitals come from a table of runs sorted by first unit, searched in binary
 * steps.
 */
#include "platform/NameOrder.h"

#include <algorithm>
#include <iterator>

#include "platform/UpcaseTable.h"
#include "platform/Utf16.h"

namespace platform {

char16_t upcasedUnit(char16_t unit)
{
    // The last run that starts at or before the unit.
    const auto after = std::upper_bound(std::begin(upcase::RUNS), std::end(upcase::RUNS), unit,
                                        [](char16_t u, const upcase::Run& run) { return u < run.first; });
    if (after == std::begin(upcase::RUNS))
        return unit;
    const upcase::Run& run = *std::prev(after);
    const unsigned offset = static_cast<unsigned>(unit - run.first);
    // With first 0x100, step 2 and count 3, a run covers 0x100, 0x102 and 0x104: 0x103 fails the
    // step test, 0x106 the count test.
    if (offset % run.step != 0 || offset / run.step >= run.count)
        return unit;
    return static_cast<char16_t>(unit + run.delta);
}

std::u16string upcasedKey(std::u16string units)
{
    for (char16_t& unit : units)
        unit = upcasedUnit(unit);
    return units;
}

std::u16string upcasedKey(std::string_view utf8)
{
    std::u16string key;
    key.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = codePointAt(utf8, at, code);
        if (length == 0) {
            // Byte 0xE9 becomes 0xDCE9, and decoding tries again at the very next byte.
            key += static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(utf8[at]));
            ++at;
            continue;
        }
        appendUtf16(key, code);
        at += length;
    }
    // Surrogates, and so the units that stand for stray bytes, are their own capitals.
    return upcasedKey(std::move(key));
}

}  // namespace platform
