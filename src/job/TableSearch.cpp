#include "job/TableSearch.h"

#include <algorithm>
#include <optional>
#include <set>

#include "job/JobSettings.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "text/Text.h"

std::vector<SkippedLink> skippedLinks;

namespace {

// The part of one search that spans its recursive calls: the real path of the searched folder,
// the folders already searched and the tables already listed, so that a table reached again
// through a link is listed once.
struct SearchState {
    int depth = 0;
    std::optional<std::string> top;
    std::set<platform::FileIdentity> folders;
    std::set<platform::FileIdentity> tables;
};
SearchState search;

// One level of FINDFILES; the outermost level starts the search with a fresh state.
class SearchLevel {
public:
    SearchLevel()
    {
        if (search.depth++ == 0) {
            search.top.reset();
            search.folders.clear();
            search.tables.clear();
            skippedLinks.clear();
        }
    }
    bool outermost() const { return search.depth == 1; }
    ~SearchLevel() { --search.depth; }
    SearchLevel(const SearchLevel&) = delete;
    SearchLevel& operator=(const SearchLevel&) = delete;
};

// The extension is the name from its last "." on, without trailing blanks; compared exactly.
bool hasExtension(std::string_view name, std::span<const std::string> extensions)
{
    const std::size_t dot = name.rfind('.');
    const std::string_view extension =
        withoutTrailingBlanks(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
    return std::any_of(extensions.begin(), extensions.end(),
                       [extension](const std::string& text) { return withoutTrailingBlanks(text) == extension; });
}

// Whether the link of that name in the current directory leads inside the searched folder; one
// that does not is noted as skipped.
bool leadsInside(const std::string& folder, std::string_view name)
{
    const std::optional<std::string> target = platform::realPath(std::string(name));
    if (target && search.top && platform::isInside(*target, *search.top))
        return true;
    skippedLinks.push_back({platform::pathInFolder(folder, name), target.value_or("")});
    return false;
}

}  // namespace

bool FINDTABLES(const std::string& folder)
{
    jobSettings.fileCount = 0;
    const bool found = FINDFILES(folder, DBF_EXTENSIONS, static_cast<int>(DBF_EXTENSIONS.size()), jobSettings.fileList,
                                 jobSettings.fileCount, FILE_LIST_BOUND);
    jobSettings.searchedFolder = search.top ? platform::realPath(*search.top).value_or("") : "";
    return found;
}

bool FINDFILES(const std::string& folder, std::span<const std::string> extensions, int extensionCount,
               std::span<std::string> entries, int& count, int bound)
{
    const SearchLevel level;
    const std::string here = platform::folderToEnter(folder);
    if (!platform::setCurrentDirectory(here))
        return false;
    if (level.outermost())
        search.top = platform::currentDirectory();
    platform::DirectoryListing listing;
    if (!listing.started())
        return false;
    // A folder reached again through a link is not searched again.
    if (const auto identity = listing.folderIdentity(); identity && !search.folders.insert(*identity).second)
        return true;
    const auto table = extensions.first(
        static_cast<std::size_t>(std::clamp<long long>(extensionCount, 0, static_cast<long long>(extensions.size()))));
    const long long limit = std::min<long long>(bound, static_cast<long long>(entries.size()));
    // An error before the first entry means the listing never started; after it, the folder ends.
    if (!listing.next())
        return !listing.failed();
    do {
        const std::string_view name = listing.name();
        if (name == "." || name == "..")
            continue;
        if (listing.isDirectory()) {
            if (listing.isLink() && !leadsInside(folder, name))
                continue;
            if (!FINDFILES(platform::pathInFolder(folder, name), extensions, extensionCount, entries, count, bound))
                return false;
            if (!platform::setCurrentDirectory(here))
                return false;
            continue;
        }
        if (!hasExtension(name, table))
            continue;
        if (listing.isLink() && !leadsInside(folder, name))
            continue;
        // A device, FIFO or socket is no table, whatever its name.
        if (!listing.isRegularFile())
            continue;
        const auto identity = listing.identity();
        if (identity && search.tables.contains(*identity))
            continue;
        if (count < 0 || count >= limit)
            return false;
        entries[static_cast<std::size_t>(count)] = platform::pathInFolder(folder, name);
        ++count;
        if (identity)
            search.tables.insert(*identity);
    } while (listing.next());
    return true;
}
