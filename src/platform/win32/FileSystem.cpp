// The file system on Win32: its path rules, the current directory and folder listings, in wide
// text.
#include <algorithm>
#include <vector>

#include "platform/Folders.h"
#include "platform/NameOrder.h"
#include "platform/Paths.h"
#include "platform/Utf16.h"
#include "platform/win32/Wide.h"

namespace platform {

const paths::Rules PATH_RULES = paths::WINDOWS;

namespace {

// The system's own spelling: "\" between names.
std::string withBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::string absolutePath(const std::string& path)
{
    if (isAbsolute(path))
        return withBackslashes(path);
    const bool plainRelative = path.size() < 2 || (!isSeparator(path[0]) && path[1] != ':');
    if (plainRelative)
        return withBackslashes(currentFolder() + path);
    // "\x" (the current drive's root) and "C:x" (drive C:'s current folder): the system knows.
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name)
        return path;
    const std::optional<std::wstring> full = win32::fullPathOf(*name);
    return full ? win32::utf8(*full) : path;
}

std::optional<std::string> currentDirectory()
{
    const std::optional<std::wstring> folder =
        win32::grownText([](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); });
    return folder ? std::optional<std::string>(win32::utf8(*folder)) : std::nullopt;
}

bool setCurrentDirectory(const std::string& path)
{
    const std::optional<std::wstring> name = win32::wide(path);
    return name && !name->empty() && ::SetCurrentDirectoryW(name->c_str());
}

std::optional<std::string> realPath(const std::string& path)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name || name->empty())
        return std::nullopt;
    const win32::UniqueHandle handle = win32::openToAsk(*name);
    if (!handle)
        return std::nullopt;
    return win32::finalPathOf(handle.get());
}

namespace {

// One entry of a listing, as the listing told it.
struct ListedEntry {
    OrderedName name;
    std::wstring wideName;
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    std::uint64_t index = 0;
};

// What the listing gives, in blocks of many entries at a time.
constexpr DWORD LISTING_BLOCK_BYTES = 64 << 10;

}  // namespace

struct DirectoryListing::State {
    win32::UniqueHandle folder;
    std::optional<win32::FileFacts> folderFacts;
    // The whole listing, read when it starts, in the order of NTFS; `at` is the current entry.
    std::vector<ListedEntry> entries;
    std::size_t at = 0;
    bool started = false;
    bool failed = false;

    const ListedEntry& entry() const { return entries[at - 1]; }

    // Reads every entry, a block at a time, each with its file index: the listing alone tells
    // all a search asks of a file that is no link. An error after the first block ends the
    // listing with the entries read before it.
    void readAll()
    {
        std::vector<std::uint64_t> block(LISTING_BLOCK_BYTES / sizeof(std::uint64_t));
        for (bool first = true;; first = false) {
            if (!::GetFileInformationByHandleEx(folder.get(),
                                                first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo,
                                                block.data(), LISTING_BLOCK_BYTES)) {
                const DWORD error = ::GetLastError();
                const bool ended = error == ERROR_NO_MORE_FILES || (first && error == ERROR_FILE_NOT_FOUND);
                started = started || ended;
                failed = !ended;
                break;
            }
            started = true;
            const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
            for (std::size_t offset = 0;;) {
                const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
                std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
                std::u16string units(name.begin(), name.end());
                std::string text = utf8Of(units);
                ListedEntry listed{OrderedName(std::move(units), std::move(text)), std::move(name),
                                   info->FileAttributes, 0, static_cast<std::uint64_t>(info->FileId.QuadPart)};
                // A reparse point's tag stands where extended attributes' size would.
                if ((info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                    listed.reparseTag = info->EaSize;
                entries.push_back(std::move(listed));
                if (info->NextEntryOffset == 0)
                    break;
                offset += info->NextEntryOffset;
            }
        }
        std::sort(entries.begin(), entries.end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    }
};

DirectoryListing::DirectoryListing() : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.folder = win32::owned(::CreateFileW(L".", FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!s.folder)
        return;
    s.folderFacts = win32::factsOfOpen(s.folder.get());
    s.readAll();
}

DirectoryListing::~DirectoryListing() = default;

bool DirectoryListing::started() const { return state_->started; }

std::optional<FileIdentity> DirectoryListing::folderIdentity() const
{
    const std::optional<win32::FileFacts>& facts = state_->folderFacts;
    if (!started() || !facts)
        return std::nullopt;
    return FileIdentity{facts->volume, facts->index};
}

bool DirectoryListing::next()
{
    State& s = *state_;
    if (!s.started) {
        s.failed = true;
        return false;
    }
    if (s.at == s.entries.size())
        return false;
    ++s.at;
    return true;
}

bool DirectoryListing::failed() const { return state_->failed; }

std::string_view DirectoryListing::name() const { return state_->entry().name.name; }

namespace {

// The attributes of what the entry leads to: its own, or after a link or junction; nothing when
// a link leads nowhere.
std::optional<DWORD> targetAttributes(const ListedEntry& entry)
{
    if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return entry.attributes;
    const std::optional<win32::FileFacts> facts = win32::factsOf(entry.wideName);
    if (!facts)
        return std::nullopt;
    return facts->attributes;
}

}  // namespace

bool DirectoryListing::isDirectory() const
{
    const std::optional<DWORD> attributes = targetAttributes(state_->entry());
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A folder on Windows holds files and folders only: no devices, FIFOs or sockets.
bool DirectoryListing::isRegularFile() const
{
    const std::optional<DWORD> attributes = targetAttributes(state_->entry());
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryListing::isLink() const
{
    const ListedEntry& entry = state_->entry();
    return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && win32::isLinkTag(entry.reparseTag);
}

std::optional<FileIdentity> DirectoryListing::identity() const
{
    const ListedEntry& entry = state_->entry();
    if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        if (!state_->folderFacts)
            return std::nullopt;
        return FileIdentity{state_->folderFacts->volume, entry.index};
    }
    const std::optional<win32::FileFacts> facts = win32::factsOf(entry.wideName);
    if (!facts)
        return std::nullopt;
    return FileIdentity{facts->volume, facts->index};
}

}  // namespace platform
