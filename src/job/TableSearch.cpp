#include "job/TableSearch.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "job/JobSettings.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/UserInterface.h"
#include "text/Text.h"

std::vector<SkippedLink> skippedLinks;
SearchStop searchStop;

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

// One search: the outermost starts with a fresh state.
class SearchLevel {
public:
    SearchLevel()
    {
        if (search.depth++ == 0) {
            search.top.reset();
            searchStop = {};
            search.folders.clear();
            search.tables.clear();
            skippedLinks.clear();
        }
    }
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

// Appends one table to the list being filled: false when the list is full.
using Append = std::function<bool(std::string&&)>;

// Appends to entries[count], entries[count + 1], ... up to `bound` of them.
Append boundedAppend(std::span<std::string> entries, int& count, long long bound)
{
    const long long limit = std::min<long long>(bound, static_cast<long long>(entries.size()));
    return [entries, &count, limit](std::string&& path) {
        if (count < 0 || count >= limit)
            return false;
        entries[static_cast<std::size_t>(count)] = std::move(path);
        ++count;
        return true;
    };
}

bool stopped(const std::string& folder, SearchEnd end)
{
    searchStop = {end, folder};
    return false;
}

// One folder of a search and, depth-first, its sub-folders: the entries in listing order.
// `entered` (if any) is called as each folder is entered.
bool searchFolder(const std::string& folder, std::span<const std::string> table, const Append& append,
                  const std::function<void()>& entered)
{
    const std::string here = platform::folderToEnter(folder);
    if (!platform::setCurrentDirectory(here))
        return stopped(folder, SearchEnd::FolderNotEntered);
    if (search.depth == 1 && !search.top)
        search.top = platform::currentDirectory();
    if (entered)
        entered();
    if (platform::progress().stopRequested())
        return stopped(folder, SearchEnd::Stopped);
    platform::DirectoryListing listing;
    if (!listing.started())
        return stopped(folder, SearchEnd::FolderNotListed);
    // A folder reached again through a link is not searched again.
    if (const auto identity = listing.folderIdentity(); identity && !search.folders.insert(*identity).second)
        return true;
    // An error before the first entry means the listing never started; after it, the folder ends.
    if (!listing.next())
        return !listing.failed() || stopped(folder, SearchEnd::FolderNotListed);
    do {
        const std::string_view name = listing.name();
        if (name == "." || name == "..")
            continue;
        if (listing.isDirectory()) {
            if (listing.isLink() && !leadsInside(folder, name))
                continue;
            if (!searchFolder(platform::pathInFolder(folder, name), table, append, entered))
                return false;
            if (!platform::setCurrentDirectory(here))
                return stopped(folder, SearchEnd::FolderNotEntered);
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
        if (!append(platform::pathInFolder(folder, name)))
            return stopped(folder, SearchEnd::ListFull);
        if (identity)
            search.tables.insert(*identity);
        if (platform::progress().stopRequested())
            return stopped(folder, SearchEnd::Stopped);
    } while (listing.next());
    return true;
}

// The job's list afresh through `append`, the job progress told of the tables found.
bool findTables(const std::string& folder, const Append& append)
{
    platform::JobProgress& progress = platform::progress();
    jobSettings.fileCount = 0;
    progress.tablesFound(0);
    bool found = false;
    {
        const SearchLevel level;
        found = searchFolder(
            folder, DBF_EXTENSIONS,
            [&](std::string&& path) {
                if (!append(std::move(path)))
                    return false;
                progress.tablesFound(jobSettings.fileCount);
                return true;
            },
            [&] { progress.tablesFound(jobSettings.fileCount); });
    }
    progress.searchEnded();
    jobSettings.searchedFolder = search.top ? platform::realPath(*search.top).value_or("") : "";
    return found;
}

}  // namespace

bool FINDTABLES(const std::string& folder)
{
    return findTables(folder, boundedAppend(jobSettings.fileList, jobSettings.fileCount, FILE_LIST_BOUND));
}

bool FINDALLTABLES(const std::string& folder)
{
    return findTables(folder, [](std::string&& path) {
        const auto at = static_cast<std::size_t>(jobSettings.fileCount);
        if (at < jobSettings.fileList.size())
            jobSettings.fileList[at] = std::move(path);
        else
            jobSettings.fileList.push_back(std::move(path));
        ++jobSettings.fileCount;
        return true;
    });
}

bool FINDFILES(const std::string& folder, std::span<const std::string> extensions, int extensionCount,
               std::span<std::string> entries, int& count, int bound)
{
    const SearchLevel level;
    const auto table = extensions.first(
        static_cast<std::size_t>(std::clamp<long long>(extensionCount, 0, static_cast<long long>(extensions.size()))));
    return searchFolder(folder, table, boundedAppend(entries, count, bound), {});
}
