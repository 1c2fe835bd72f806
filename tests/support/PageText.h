// Text written in UTF-8 in the source, turned into the bytes of one of the pages of SamplePages.h.
// Header only: the classifier's benchmark uses it too.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "RussianText.h"
#include "SamplePages.h"

namespace page_text {

inline const sample_pages::Page& page(std::string_view name)
{
    for (const sample_pages::Page& page : sample_pages::PAGES) {
        if (name == page.name)
            return page;
    }
    throw std::invalid_argument("no page " + std::string(name));
}

// The text in the page; a character the page lacks is an error of the caller's.
inline std::string encoded(std::string_view utf8, std::string_view pageName)
{
    const sample_pages::Page& target = page(pageName);
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = russian_text::nextCharacter(utf8, at);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        int code = 0;
        while (code < 128 && target.upper[code] != c)
            ++code;
        if (code == 128)
            throw std::invalid_argument("no byte in " + std::string(pageName) + " for U+"
                                        + std::to_string(static_cast<unsigned long>(c)));
        bytes += static_cast<char>(0x80 + code);
    }
    return bytes;
}

}  // namespace page_text
