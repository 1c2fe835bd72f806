// Files rewritten in place, and the names around them, on Win32. A file open for update shares
// reading only: while it is open no other program can write it, delete it or rename it. A file
// another program holds for an instant is waited for (see open()).
#include <algorithm>
#include <utility>

#include "platform/Files.h"
#include "platform/SystemReasons.h"
#include "platform/win32/Wide.h"

namespace platform {
namespace {

using win32::UniqueHandle;

// ReadFile and WriteFile move at most this much in one call.
constexpr std::size_t MOST_AT_ONCE = std::size_t{1} << 30;

// Splits the offset into the two 32-bit halves Win32 takes: 0x100000005 becomes OffsetHigh 1 and
// Offset 5. With the position handed over in each call, reads and writes do not depend on where
// the handle's own file pointer stands.
OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// Owns the handle of an open file. An operation that goes through fail() leaves its words in
// error_ for lastError(); a later success does not clear them, so they mean something only right
// after a failure.
class Win32File final : public File {
public:
    explicit Win32File(UniqueHandle handle) : handle_(std::move(handle)) {}

    // Reads until `bytes` are there or the file ends, so a result smaller than asked means the end
    // was reached, and 0 means the offset was at or past it. In a 10-byte file, 8 bytes asked at
    // offset 6 give 4: the next round starts at 10 and finds the end. On an error the result is
    // empty, though part of `data` may already be filled.
    std::optional<std::size_t> readAt(std::uint64_t offset, char* data, std::size_t bytes) override
    {
        std::size_t done = 0;
        while (done < bytes) {
            OVERLAPPED position = at(offset + done);
            DWORD read = 0;
            // The limit is applied before the narrowing to DWORD: 4 GiB cast directly would become
            // 0, and the read of nothing would pass for the end of the file.
            const DWORD wanted = static_cast<DWORD>(std::min(bytes - done, MOST_AT_ONCE));
            if (!::ReadFile(handle_.get(), data + done, wanted, &read, &position)) {
                // A read given its position in an OVERLAPPED reports the end of the file as this
                // error, not as a success with 0 bytes. Both endings leave the loop with what was
                // read so far.
                if (::GetLastError() == ERROR_HANDLE_EOF)
                    break;
                return fail();
            }
            if (read == 0)
                break;
            done += read;
        }
        return done;
    }

    // All the bytes or false. A failure part of the way leaves the earlier pieces written in the
    // file; nothing is rolled back.
    bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes) override
    {
        std::size_t done = 0;
        while (done < bytes) {
            OVERLAPPED position = at(offset + done);
            DWORD written = 0;
            const DWORD wanted = static_cast<DWORD>(std::min(bytes - done, MOST_AT_ONCE));
            if (!::WriteFile(handle_.get(), data + done, wanted, &written, &position)) {
                fail();
                return false;
            }
            // A success that wrote nothing sets no error code to report, so one is supplied here.
            // Going on instead would repeat the same write without end.
            if (written == 0) {
                fail(ERROR_DISK_FULL);
                return false;
            }
            done += written;
        }
        return true;
    }

    std::optional<std::uint64_t> size() override
    {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle_.get(), &size))
            return fail();
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    // FlushFileBuffers needs a handle with write access, so this fails on a file from
    // openForReading().
    bool sync() override
    {
        if (::FlushFileBuffers(handle_.get()))
            return true;
        fail();
        return false;
    }

    bool close() override
    {
        // A second close finds the handle already given up and answers true, even if the first one
        // failed.
        if (!handle_)
            return true;
        // Ownership is released before the system call, so the destructor does not close the same
        // handle value again, which might by then belong to something else.
        const bool closed = ::CloseHandle(handle_.release());
        if (!closed)
            fail();
        return closed;
    }

    std::string lastError() const override { return error_; }

    std::optional<FileIdentity> identity() override
    {
        const std::optional<win32::FileFacts> facts = win32::factsOfOpen(handle_.get());
        if (!facts)
            return fail();
        return FileIdentity{facts->volume, facts->index};
    }

    std::optional<std::string> openedPath() override { return win32::finalPathOf(handle_.get()); }

private:
    // The default argument is evaluated at each call, before the body runs, so fail() has to come
    // straight after the system call that failed. It returns nullopt so that methods with an
    // optional result can write `return fail();`, while the bool ones call it and return false.
    std::nullopt_t fail(DWORD error = ::GetLastError())
    {
        error_ = win32::reasonOf(error);
        return std::nullopt;
    }

    UniqueHandle handle_;
    std::string error_;
};

OpenedFile failure(OpenStatus status, std::string reason)
{
    OpenedFile opened;
    opened.status = status;
    opened.reason = std::move(reason);
    return opened;
}

OpenedFile failure(OpenStatus status, DWORD error) { return failure(status, win32::reasonOf(error)); }

OpenedFile failure(OpenStatus status, Cause cause) { return failure(status, std::string(wordsOf(cause))); }

OpenedFile opened(UniqueHandle handle)
{
    OpenedFile result;
    result.file = std::make_unique<Win32File>(std::move(handle));
    result.status = OpenStatus::Opened;
    return result;
}

// The callers steer by these groups: Locked makes open() try again, and Missing is what
// nameExists() takes as proof that a name is free.
OpenStatus statusOfOpenError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return OpenStatus::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return OpenStatus::ReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return OpenStatus::Locked;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return OpenStatus::Exists;
    default:
        return OpenStatus::Failed;
    }
}

// A reserved device name ("NUL", "COM1", "C:\x\CON.txt") or a device path ("\\.\..."): the
// system makes these into "\\.\" paths.
bool namesDevice(const std::wstring& path)
{
    const std::optional<std::wstring> full = win32::fullPathOf(path);
    return full && (full->starts_with(L"\\\\.\\") || full->starts_with(L"\\\\?\\GLOBALROOT"));
}

// Opened in `status` means that the name stands for a plain disk file and may be opened; no handle
// is kept. `facts` are filled once the system has told them, and openOnce() compares them with the
// file it then gets.
struct Looked {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
    win32::FileFacts facts;
};

// What the name stands for, told before it is opened for reading or writing.
Looked lookAt(const std::wstring& path)
{
    // Starts out as a refusal; the one way to Opened is a handle that is no folder and is of the
    // disk type.
    Looked looked;
    looked.status = OpenStatus::NotRegular;
    looked.reason = wordsOf(Cause::NotRegularFile);
    if (namesDevice(path))
        return looked;
    const UniqueHandle handle = win32::openToAsk(path);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle || !::GetFileInformationByHandle(handle.get(), &information)) {
        const DWORD error = ::GetLastError();
        looked.status = statusOfOpenError(error);
        // Exists is an answer for creating a name, not for looking at one, so here it counts as a
        // plain failure.
        if (looked.status == OpenStatus::Exists)
            looked.status = OpenStatus::Failed;
        looked.reason = win32::reasonOf(error);
        return looked;
    }
    looked.facts = win32::factsFrom(information);
    // Asked before the file type, because a folder's handle is of the disk type as well.
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        looked.reason = wordsOf(Cause::IsAFolder);
    } else if (::GetFileType(handle.get()) == FILE_TYPE_DISK) {
        looked.status = OpenStatus::Opened;
        looked.reason.clear();
    }
    return looked;
}

// Windows refuses to write, remove or replace a file of the read-only attribute as it refuses
// what one has no rights to: the reason tells which.
std::string reasonOfRefusal(DWORD error, const std::wstring& path)
{
    // This call may overwrite the thread's last error, which is why the callers pass the error in.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Both bits are masked and compared with the read-only one, so a read-only folder does not
    // match. A read-only file with the archive bit, 0x21, masks to 0x01 and matches; a folder with
    // 0x11 stays 0x11 and keeps the system's own reason.
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY)
        return std::string(wordsOf(Cause::ReadOnlyFile));
    return win32::reasonOf(error);
}

// One try: look at the name, refuse what is no plain file, open it, then make sure that the same
// file was opened. The look comes first because opening a device or a pipe can already have an
// effect on it.
OpenedFile openOnce(const std::string& path, DWORD access, DWORD sharing)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name)
        return failure(OpenStatus::Missing, ERROR_INVALID_NAME);
    const Looked before = lookAt(*name);
    if (before.status != OpenStatus::Opened)
        return failure(before.status, before.reason);
    const bool writing = (access & GENERIC_WRITE) != 0;
    // Told from the look, so the caller gets the exact reason instead of the system's general
    // refusal of access.
    if (writing && (before.facts.attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return failure(OpenStatus::ReadOnly, Cause::ReadOnlyFile);
    UniqueHandle handle = win32::owned(
        ::CreateFileW(name->c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        const DWORD error = ::GetLastError();
        return failure(statusOfOpenError(error), error);
    }
    // The name may have been given to another file between the look and the open.
    BY_HANDLE_FILE_INFORMATION after{};
    // Volume and index together identify a file. If another program renamed a new file over the
    // name in between, the index differs and the open is refused; the handle closes on return.
    if (!::GetFileInformationByHandle(handle.get(), &after) || ::GetFileType(handle.get()) != FILE_TYPE_DISK
        || win32::factsFrom(after).volume != before.facts.volume || win32::factsFrom(after).index != before.facts.index)
        return failure(OpenStatus::NotRegular, Cause::Replaced);
    return opened(std::move(handle));
}

// Virus scanners, indexers and backup programs hold a file for an instant: a file held against
// the open is tried again every 50 ms for up to 2 s before it counts as in use (Locked).
constexpr DWORD HELD_RETRY_STEP_MS = 50;
// Checked before each pause, not after it, so the last try can start a little later than this.
constexpr ULONGLONG HELD_RETRY_LIMIT_MS = 2000;

OpenedFile open(const std::string& path, DWORD access, DWORD sharing)
{
    const ULONGLONG start = ::GetTickCount64();
    OpenedFile result = openOnce(path, access, sharing);
    // Any status other than Locked returns at once. Each round repeats the look too, since the
    // name may stand for another file by then.
    while (result.status == OpenStatus::Locked && ::GetTickCount64() - start < HELD_RETRY_LIMIT_MS) {
        ::Sleep(HELD_RETRY_STEP_MS);
        result = openOnce(path, access, sharing);
    }
    return result;
}

}  // namespace

// Sharing works both ways: if another program already has the file open for writing, this open is
// refused too and ends as Locked once the retries run out.
OpenedFile openForUpdate(const std::string& path) { return open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ); }

OpenedFile openRemovableForUpdate(const std::string& path)
{
    // Sharing deletion lets the name be removed or renamed while this handle is still open, by
    // removeFile() or replaceFile() for instance.
    return open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE);
}

OpenedFile openForReading(const std::string& path)
{
    // Shares everything, so a reader does not keep others from writing, but a holder that does not
    // share reading still makes it Locked.
    return open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

// The folder's inherited permissions stand: Windows has no mode bits to narrow.
OpenedFile createNew(const std::string& path, bool)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name)
        return failure(OpenStatus::Missing, ERROR_INVALID_NAME);
    // A device name counts as taken, so nothing is opened or written there.
    if (namesDevice(*name))
        return failure(OpenStatus::Exists, ERROR_FILE_EXISTS);
    // CREATE_NEW checks and creates in one step: of two programs racing for the same name, one
    // gets the file and the other Exists. An earlier check of the name could not promise that.
    UniqueHandle handle =
        win32::owned(::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        // Saved first, because nameExists() makes system calls that can replace it.
        const DWORD error = ::GetLastError();
        // A folder of that name refuses access rather than saying it exists.
        if (error == ERROR_ACCESS_DENIED && nameExists(path))
            return failure(OpenStatus::Exists, ERROR_FILE_EXISTS);
        return failure(statusOfOpenError(error), error);
    }
    return opened(std::move(handle));
}

// A holder keeps others from writing. The look shares everything for the instant it is open;
// only opening the file to hold it (openRemovableForUpdate) has to wait for it.
std::optional<FileHold> lookAtHold(const std::string& path)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name || namesDevice(*name))
        return std::nullopt;
    // Asks for write access although it writes nothing: that request is what a holder sharing only
    // reading refuses.
    const UniqueHandle handle = win32::owned(::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        const DWORD error = ::GetLastError();
        // Held is told at once, without the retries of open(), and the 0 stands for a size that
        // could not be asked. Other errors, such as a missing file, give no answer at all.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return FileHold{true, 0};
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(handle.get(), &size))
        return std::nullopt;
    return FileHold{false, static_cast<std::uint64_t>(size.QuadPart)};
}

bool removeFile(const std::string& path, std::string& reason)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (name && ::DeleteFileW(name->c_str()))
        return true;
    reason = name ? reasonOfRefusal(::GetLastError(), *name) : win32::reasonOf(ERROR_INVALID_NAME);
    return false;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& reason)
{
    const std::optional<std::wstring> source = win32::wide(from);
    const std::optional<std::wstring> target = win32::wide(to);
    // Without leave to copy, a move to another volume fails instead of turning into a copy that
    // could stop halfway. Write-through makes the call return only once the move is on the disk.
    if (source && target
        && ::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // The read-only attribute that matters is the target's, as that is the file being replaced.
    reason = source && target ? reasonOfRefusal(::GetLastError(), *target) : win32::reasonOf(ERROR_INVALID_NAME);
    return false;
}

OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason)
{
    const std::optional<std::wstring> source = win32::wide(from);
    const std::optional<std::wstring> target = win32::wide(to);
    // No replace flag, so a target that exists is left alone and reported as Exists. Opened stands
    // for success here; no file is open afterwards.
    if (source && target && ::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH))
        return OpenStatus::Opened;
    const DWORD error = source && target ? ::GetLastError() : ERROR_INVALID_NAME;
    reason = win32::reasonOf(error);
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? OpenStatus::Exists : OpenStatus::Failed;
}

bool syncFolder(const std::string& folder)
{
    // Names are made durable by the write-through rename itself; a folder cannot be flushed
    // without write access to it. This only tells whether the folder is there.
    const std::optional<std::wstring> name = win32::wide(folder.empty() ? "." : folder);
    return name && win32::factsOf(*name).has_value();
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder)
{
    const std::optional<std::wstring> pattern = win32::wide(folder.empty()               ? "*"
                                                            : isSeparator(folder.back()) ? folder + "*"
                                                                                         : folder + "\\*");
    if (!pattern)
        return std::nullopt;
    WIN32_FIND_DATAW entry{};
    const win32::UniqueFind find(
        ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    std::vector<std::string> names;
    if (find.get() == INVALID_HANDLE_VALUE) {
        // An empty folder normally still lists "." and "..", but the root of an empty drive has
        // neither and reports this: an empty list, not a failure.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        return std::nullopt;
    }
    // The first entry came with the opening of the search, so it is used before the next is asked
    // for.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(win32::utf8(name));
    } while (::FindNextFileW(find.get(), &entry));
    // The loop ends the same way at the end and on an error. A listing that broke off gives
    // nothing rather than a part that looks whole.
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    return names;
}

bool nameExists(const std::string& path)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name || name->empty())
        return false;
    // The attributes of a link are its own: a dangling one exists too.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data))
        return true;
    // Exists unless the error says that it is missing: a name that may not be looked at, for lack
    // of access for instance, counts as taken.
    return statusOfOpenError(::GetLastError()) != OpenStatus::Missing;
}

NameType nameType(const std::string& path)
{
    const std::optional<std::wstring> name = win32::wide(path);
    if (!name || name->empty())
        return NameType::Missing;
    if (namesDevice(*name))
        return NameType::Other;
    // The attributes of the name itself: a link is not followed.
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    // Unlike nameExists(), any error counts as Missing here, so the two can differ on a name that
    // refuses access.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return NameType::Missing;
    // Not every reparse point is a link, and the attributes do not tell the kind; the search entry
    // carries the tag in dwReserved0. A tag that cannot be read counts as a link, and one that is
    // no link falls through to the folder or file answer below.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        WIN32_FIND_DATAW entry{};
        const win32::UniqueFind find(
            ::FindFirstFileExW(name->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
        if (find.get() == INVALID_HANDLE_VALUE || win32::isLinkTag(entry.dwReserved0))
            return NameType::Link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameType::Folder : NameType::RegularFile;
}

}  // namespace platform
