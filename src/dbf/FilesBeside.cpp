#include "dbf/FilesBeside.h"

#include <cctype>

#include "text/Text.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// Every spelling of the text with its ASCII letters in either case: a few names to look up,
// cheaper than listing a large folder for each table.
std::vector<std::string> spellings(const std::string& text)
{
    std::vector<std::string> all = {""};
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = byte < 0x80 && std::isalpha(byte);
        const std::size_t count = all.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (letter)
                all.push_back(all[i] + static_cast<char>(std::toupper(byte)));
            all[i] += letter ? static_cast<char>(std::tolower(byte)) : c;
        }
    }
    return all;
}

// The name without its extension (from its last dot on).
std::string stemOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The file of the stem with the extension in any of its spellings.
std::optional<std::string> spelledBeside(const std::string& folder, const std::string& stem,
                                         const std::string& extension)
{
    for (const std::string& spelling : spellings(extension)) {
        if (platform::nameExists(folder + stem + spelling))
            return folder + stem + spelling;
    }
    return std::nullopt;
}

// Whether the two names differ at most in the letter case of ASCII letters.
bool sameLetters(const std::string& a, const std::string& b) { return asciiLower(a) == asciiLower(b); }

}  // namespace

std::optional<std::string> findBeside(const std::string& path, const std::vector<std::string>& extensions)
{
    const std::string folder = platform::folderOf(path);
    const std::string stem = stemOf(platform::nameOf(path));
    for (const std::string& extension : extensions) {
        if (std::optional<std::string> found = spelledBeside(folder, stem, extension))
            return found;
    }
    return std::nullopt;
}

std::vector<std::string> findAllBeside(const std::string& path, const std::vector<std::string>& extensions)
{
    const std::string folder = platform::folderOf(path);
    const std::string stem = stemOf(platform::nameOf(path));
    std::vector<std::string> found;
    for (const std::string& extension : extensions) {
        for (const std::string& spelling : {asciiLower(extension), asciiUpper(extension)}) {
            if (platform::nameExists(folder + stem + spelling)) {
                found.push_back(folder + stem + spelling);
                break;
            }
        }
    }
    return found;
}

bool isNameBeside(const std::string& path, const std::string& name, const std::vector<std::string>& extensions)
{
    for (const char c : name) {
        if (c == '\0' || platform::isSeparator(c))
            return false;
    }
    const std::string own = platform::nameOf(path);
    const std::string stem = stemOf(own);
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0 || sameLetters(name, own))
        return false;
    for (const std::string& extension : extensions) {
        if (sameLetters(name.substr(stem.size()), extension)) {
            const std::optional<std::string> found = findBeside(path, {extension});
            return !found || *found == platform::folderOf(path) + name;
        }
    }
    return false;
}
