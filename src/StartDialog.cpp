#include "StartDialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "FindFile.h"
#include "JobSettings.h"
#include "Quorvex.h"
#include "Text.h"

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

void STARTDIALOG(int& status)
{
    platform::DialogService& dialog = platform::dialog();
    if (!dialog.build(START_DIALOG_TEMPLATE))
        return;
    jobSettings.fileCount = 0;
    char countText[16];
    std::snprintf(countText, sizeof countText, "%5d", jobSettings.fileCount);
    dialog.onClick(ID_PICK_OBJECT, S_BUTTON_FIND);
    dialog.setText(ID_PATH, "");
    dialog.setText(ID_FILE_COUNT, countText);
    dialog.setRadio(ID_WINDOWS_TO_DOS, jobSettings.direction == RecodeDirection::WindowsToDos);
    dialog.setRadio(ID_DOS_TO_WINDOWS, jobSettings.direction == RecodeDirection::DosToWindows);
    dialog.setRadio(ID_SINGLE_FILE, jobSettings.mode == ProcessingMode::SingleFile);
    dialog.setRadio(ID_MASS_PROCESSING, jobSettings.mode == ProcessingMode::MassProcessing);
    dialog.onClick(ID_SINGLE_FILE, S_BUTTON_FILEORPATH);
    dialog.onClick(ID_MASS_PROCESSING, S_BUTTON_FILEORPATH);
    if (dialog.runModal() == ID_RUN) {
        jobSettings.direction =
            dialog.radio(ID_WINDOWS_TO_DOS) ? RecodeDirection::WindowsToDos : RecodeDirection::DosToWindows;
        status = 0;
        return;
    }
    status = 1;
}

void S_BUTTON_FILEORPATH(platform::DialogService& dialog, int, int)
{
    jobSettings.mode = dialog.radio(ID_MASS_PROCESSING) ? ProcessingMode::MassProcessing : ProcessingMode::SingleFile;
    jobSettings.fileCount = 0;
    dialog.setText(ID_PATH, "");
    dialog.setText(ID_FILE_COUNT, "0");
}

void S_BUTTON_FIND(platform::DialogService& dialog, int, int callbackType)
{
    if (callbackType != platform::CALLBACK_CLICK)
        return;
    std::string chosenFolder;
    std::string chosenName;
    if (jobSettings.mode == ProcessingMode::MassProcessing) {
        if (!FINDFILE(platform::currentFolder(), 0, "*.*", "", "", "Поиск папки, содержащей dbf файлы", chosenFolder,
                      chosenName))
            return;
        // A path without any separator names no folder, and must not turn into a search of the root.
        const std::optional<std::string> folder = platform::searchFolderOf(chosenFolder);
        if (folder && FINDTABLES(*folder)) {
            dialog.setText(ID_PATH, chosenFolder);
            dialog.setText(ID_FILE_COUNT, std::string(withoutTrailingBlanks(INT2TXT(jobSettings.fileCount))));
            return;
        }
        platform::messageBox("Формирование списка файлов для конвертации завершено аварийно",
                             platform::BOX_OK | platform::BOX_ICONEXCLAMATION);
        jobSettings.fileCount = 0;
        dialog.setText(ID_PATH, chosenFolder);
        dialog.setText(ID_FILE_COUNT, "0");
        return;
    }
    if (!FINDFILE(platform::currentFolder(), 2, "*.dbf", "Файл dBF", "", "Поиск файла DBF", chosenFolder, chosenName))
        return;
    jobSettings.fileCount = 1;
    dialog.setText(ID_FILE_COUNT, "1");
    jobSettings.fileList[0] = chosenFolder + chosenName;
    dialog.setText(ID_PATH, jobSettings.fileList[0]);
}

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
    const auto table = extensions.first(static_cast<std::size_t>(
        std::clamp<long long>(extensionCount, 0, static_cast<long long>(extensions.size()))));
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
