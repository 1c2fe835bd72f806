// The order in which NTFS lists a folder's names, given to every folder listing on every system:
// names compared by their UTF-16 code units made capitals, one by one; names equal so (two names
// that differ in letter case alone, which a Linux folder can hold) by their bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The capital of a UTF-16 code unit; a unit without one stands for itself.
char16_t upcasedUnit(char16_t unit);

// The name's UTF-16 code units made capitals: what the order compares.
std::u16string upcasedKey(std::u16string units);
// The same of a name in UTF-8. A byte that is no part of valid UTF-8 counts as the unit 0xDC00
// plus the byte.
std::u16string upcasedKey(std::string_view utf8);

// A name's place in that order: its key, then its own bytes.
struct OrderedName {
    std::u16string key;
    std::string name;
    explicit OrderedName(std::string text) : key(upcasedKey(text)), name(std::move(text)) {}
    // A name the system gives in UTF-16 (`units`) and is known by in UTF-8 (`text`).
    OrderedName(std::u16string units, std::string text) : key(upcasedKey(std::move(units))), name(std::move(text)) {}
    friend bool operator<(const OrderedName& a, const OrderedName& b)
    {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    }
};

// Whether the name a comes before the name b in a folder's listing.
inline bool listedBefore(std::string_view a, std::string_view b)
{
    return OrderedName(std::string(a)) < OrderedName(std::string(b));
}

}  // namespace platform
