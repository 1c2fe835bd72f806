// The file system on Win32: its path rules, the current directory and folder listings, in wide
// text.
#include <algorithm>

#include "platform/Folders.h"
#include "platform/Paths.h"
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

struct DirectoryListing::State {
    win32::UniqueFind find{INVALID_HANDLE_VALUE};
    WIN32_FIND_DATAW entry{};
    bool started = false;
    bool firstWaiting = false;  // FindFirstFileW has brought an entry that next() has not shown
    bool failed = false;
    std::string name;
};

DirectoryListing::DirectoryListing() : state_(std::make_unique<State>())
{
    state_->find.reset(::FindFirstFileExW(L"*", FindExInfoBasic, &state_->entry, FindExSearchNameMatch, nullptr,
                                          FIND_FIRST_EX_LARGE_FETCH));
    if (state_->find.get() != INVALID_HANDLE_VALUE) {
        state_->started = state_->firstWaiting = true;
        return;
    }
    // A drive's root holds no "." and "..": when it holds nothing else either, it is empty.
    state_->started = ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

DirectoryListing::~DirectoryListing() = default;

bool DirectoryListing::started() const { return state_->started; }

std::optional<FileIdentity> DirectoryListing::folderIdentity() const
{
    if (!started())
        return std::nullopt;
    const std::optional<win32::FileFacts> facts = win32::factsOf(L".");
    if (!facts)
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
    if (s.find.get() == INVALID_HANDLE_VALUE)
        return false;  // an empty root
    if (s.firstWaiting) {
        s.firstWaiting = false;
    } else if (!::FindNextFileW(s.find.get(), &s.entry)) {
        s.failed = ::GetLastError() != ERROR_NO_MORE_FILES;
        return false;
    }
    s.name = win32::utf8(s.entry.cFileName);
    return true;
}

bool DirectoryListing::failed() const { return state_->failed; }

std::string_view DirectoryListing::name() const { return state_->name; }

namespace {

// The attributes of what the entry leads to: its own, or after a link or junction; nothing when
// a link leads nowhere.
std::optional<DWORD> targetAttributes(const WIN32_FIND_DATAW& entry)
{
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return entry.dwFileAttributes;
    const std::optional<win32::FileFacts> facts = win32::factsOf(entry.cFileName);
    if (!facts)
        return std::nullopt;
    return facts->attributes;
}

}  // namespace

bool DirectoryListing::isDirectory() const
{
    const std::optional<DWORD> attributes = targetAttributes(state_->entry);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A folder on Windows holds files and folders only: no devices, FIFOs or sockets.
bool DirectoryListing::isRegularFile() const
{
    const std::optional<DWORD> attributes = targetAttributes(state_->entry);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryListing::isLink() const
{
    const WIN32_FIND_DATAW& entry = state_->entry;
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && win32::isLinkTag(entry.dwReserved0);
}

std::optional<FileIdentity> DirectoryListing::identity() const
{
    const std::optional<win32::FileFacts> facts = win32::factsOf(state_->entry.cFileName);
    if (!facts)
        return std::nullopt;
    return FileIdentity{facts->volume, facts->index};
}

}  // namespace platform
