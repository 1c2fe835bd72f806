// Win32 files: no write sharing while a table is open for update, a passing hold waited for,
// devices and folders told before anything is opened for writing, the read-only attribute, drive
// roots.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "FileBytes.h"
#include "ScopedState.h"
#include "TempFolder.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/win32/Wide.h"

namespace {

using platform::OpenStatus;
using platform::win32::wide;

// Checks the Windows side of the file layer: which handles shut each other out, how long a passing
// hold is waited for, what is refused for writing, and how drive roots and relative paths are
// read. This function plays the other program: it opens an existing file for writing with a
// sharing mode the test picks, past the platform layer, so that the two can collide. It returns a
// bare handle, which the tests either hand to owned() or expect to be INVALID_HANDLE_VALUE. The
// path must be one that wide() can convert.
HANDLE openForWriting(const std::string& path, DWORD sharing)
{
    return ::CreateFileW(wide(path)->c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(Win32Files, AFileOpenForUpdateIsNeitherWrittenNorOpenedAgainByAnother)
{
    TempFolder folder;
    const std::string path = folder.write("table.dbf", "bytes");
    platform::OpenedFile first = platform::openForUpdate(path);
    ASSERT_EQ(first.status, OpenStatus::Opened) << first.reason;
    // Windows checks sharing handle by handle, so a second open within this process is refused
    // just as one from another program would be.
    const platform::OpenedFile again = platform::openForUpdate(path);
    EXPECT_EQ(again.status, OpenStatus::Locked);
    EXPECT_EQ(again.reason, "файл занят другой программой");
    // This open grants every kind of sharing, so its refusal can come only from the mode the first
    // handle was opened with.
    const HANDLE other = openForWriting(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    // Read before any further system call on this thread can replace it.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    std::string reason;
    EXPECT_FALSE(platform::removeFile(path, reason));
    EXPECT_EQ(reason, "файл занят другой программой");
    // Others may still read it.
    EXPECT_EQ(platform::openForReading(path).status, OpenStatus::Opened);
    // Closing ends the hold at once, though the File object lives on to the end of the test.
    EXPECT_TRUE(first.file->close());
    // The opened file is a temporary that goes at the end of this statement, so it does not stand
    // in the way of the writer opened next.
    EXPECT_EQ(platform::openForUpdate(path).status, OpenStatus::Opened);

    // A table another program writes is not opened for update.
    const platform::win32::UniqueHandle writer = platform::win32::owned(openForWriting(path, FILE_SHARE_READ));
    ASSERT_TRUE(writer);
    // The writer shares the file for reading but not for writing, and an open for update wants
    // both.
    EXPECT_EQ(platform::openForUpdate(path).status, OpenStatus::Locked);

    // A new file is held from its first moment, as a file opened for update is; a look tells so
    // without keeping its holder from removing it.
    const std::string created = folder.path("created");
    platform::OpenedFile made = platform::createNew(created);
    ASSERT_EQ(made.status, OpenStatus::Opened) << made.reason;
    EXPECT_EQ(platform::openForUpdate(created).status, OpenStatus::Locked);
    ASSERT_TRUE(made.file->writeAt(0, "journal", 7));
    const std::optional<platform::FileHold> held = platform::lookAtHold(created);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->held);
    EXPECT_TRUE(made.file->close());
    const std::optional<platform::FileHold> free = platform::lookAtHold(created);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->held);
    // "journal" is 7 bytes: a look gives the size along with the hold.
    EXPECT_EQ(free->size, 7u);
    EXPECT_EQ(platform::openForUpdate(created).status, OpenStatus::Opened);

    // Unlike the file from openForUpdate above, one opened this way can be removed by name while
    // its handle is still open.
    platform::OpenedFile journal = platform::openRemovableForUpdate(created);
    ASSERT_EQ(journal.status, OpenStatus::Opened) << journal.reason;
    EXPECT_TRUE(platform::removeFile(created, reason)) << reason;
    // Windows may keep a deleted name until the last handle to it closes, so the handle goes
    // before the name is looked for.
    journal.file.reset();
    EXPECT_FALSE(platform::nameExists(created));
    // A missing file gives no answer at all, not one that says it is free.
    EXPECT_FALSE(platform::lookAtHold(folder.path("missing")));
}

// A file held without sharing, as a virus scanner or backup program holds what it reads, by
// another thread that lets it go after a while.
struct PassingHold {
    platform::win32::UniqueHandle handle;
    DWORD milliseconds = 0;
    // Atomic because the releasing thread writes it while the test's thread reads it.
    std::atomic<bool> released = false;
};

// Thread entry point. The parameter points to a PassingHold on the stack of the test, which
// therefore has to outlive this thread.
DWORD WINAPI releaseLater(LPVOID parameter)
{
    PassingHold& hold = *static_cast<PassingHold*>(parameter);
    ::Sleep(hold.milliseconds);
    // Set before the handle goes: the waiting open may succeed the moment the file is free, and
    // the test would then find the flag still false.
    hold.released = true;
    hold.handle.reset();
    return 0;
}

TEST(Win32Files, AFileHeldForAnInstantIsOpenedOnceItIsLetGo)
{
    TempFolder folder;
    const std::string path = folder.write("table.dbf", "bytes");
    using Open = platform::OpenedFile (*)(const std::string&);
    // Opening for update and opening for reading must both wait out a hold.
    for (const Open open : {Open{platform::openForUpdate}, Open{platform::openForReading}}) {
        // Sharing 0 shuts out readers as well as writers, for 300 ms. The wait at the end of the
        // loop body keeps this object alive until the thread is done with it.
        PassingHold hold{platform::win32::owned(openForWriting(path, 0)), 300};
        ASSERT_TRUE(hold.handle);
        const platform::win32::UniqueHandle releaser =
            platform::win32::owned(::CreateThread(nullptr, 0, releaseLater, &hold, 0, nullptr));
        ASSERT_TRUE(releaser);
        // Called while the file is normally still held, so it has to keep trying until the other
        // thread lets go.
        const platform::OpenedFile opened = open(path);
        EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.reason;
        EXPECT_TRUE(hold.released);  // it could not have been opened while held
        ::WaitForSingleObject(releaser.get(), INFINITE);
    }

    // A hold that outlasts the waiting: the file is in use.
    const platform::win32::UniqueHandle holder = platform::win32::owned(openForWriting(path, 0));
    ASSERT_TRUE(holder);
    // Nobody releases this hold, so the wait must have an end; it has to be longer than the 300 ms
    // above, yet finite.
    EXPECT_EQ(platform::openForUpdate(path).status, OpenStatus::Locked);
    EXPECT_EQ(platform::openForReading(path).status, OpenStatus::Locked);
}

TEST(Win32Files, DevicesAndReadOnlyFilesAreNeverOpenedForWriting)
{
    TempFolder folder;
    const std::string devices[] = {"NUL", "CON", folder.path("COM1"), "\\\\.\\NUL"};
    for (const std::string& device : devices) {
        const platform::OpenedFile opened = platform::openForUpdate(device);
        EXPECT_EQ(opened.status, OpenStatus::NotRegular) << device;
        EXPECT_EQ(opened.reason, "не обычный файл, а устройство, канал или сокет") << device;
    }
    const std::string path = folder.write("readonly.dbf", "bytes");
    // Set back to normal at the end of the test, since Windows refuses to delete a file with this
    // attribute.
    ASSERT_TRUE(::SetFileAttributesW(wide(path)->c_str(), FILE_ATTRIBUTE_READONLY));
    const platform::OpenedFile opened = platform::openForUpdate(path);
    EXPECT_EQ(opened.status, OpenStatus::ReadOnly);
    EXPECT_EQ(opened.reason, "файл только для чтения");
    EXPECT_EQ(platform::openForReading(path).status, OpenStatus::Opened);
    // Nor removed, and the reason says why.
    std::string reason;
    EXPECT_FALSE(platform::removeFile(path, reason));
    EXPECT_EQ(reason, "файл только для чтения");
    EXPECT_EQ(fileBytes(path), "bytes");
    ::SetFileAttributesW(wide(path)->c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32Files, ADrivesRootIsEnteredAsItsRootAndListsItsNames)
{
    const CurrentDirectoryGuard back;
    TempFolder folder;
    const std::string root = folder.path().substr(0, 3);  // "C:\" or the like
    // The first folder below the root: for "C:\Temp\x" the next backslash is at 7, and 7 - 3 = 4
    // characters give "Temp". With no further backslash the count is huge and substr takes the
    // rest.
    const std::string top = folder.path().substr(3, folder.path().find('\\', 3) - 3);
    const std::optional<std::string> search = platform::searchFolderOf(root);
    ASSERT_EQ(search, root);
    // The root must keep its backslash here, because "C:" alone means the current directory on
    // that drive.
    ASSERT_TRUE(platform::setCurrentDirectory(platform::folderToEnter(*search)));
    EXPECT_EQ(platform::currentDirectory(), root);
    platform::DirectoryListing listing;
    ASSERT_TRUE(listing.started());
    bool found = false;
    while (listing.next())
        found = found || (listing.isDirectory() && _stricmp(std::string(listing.name()).c_str(), top.c_str()) == 0);
    EXPECT_TRUE(found) << top;
    // The root already ends in a backslash, so no second one is put in: "C:\x.dbf".
    EXPECT_EQ(platform::pathInFolder(*search, "x.dbf"), root + "x.dbf");
}

TEST(Win32Files, RelativePathsOfEveryKindBecomeAbsolute)
{
    const CurrentDirectoryGuard back;
    TempFolder folder;
    ASSERT_TRUE(platform::setCurrentDirectory(folder.path()));
    // Two characters, such as "C:", which presumes that the temporary folder lies on a lettered
    // drive.
    const std::string drive = folder.path().substr(0, 2);
    EXPECT_EQ(platform::absolutePath("x.dbf"), folder.path() + "\\x.dbf");
    // A leading backslash without a drive means the root of the current drive, not the current
    // folder.
    EXPECT_EQ(platform::absolutePath("\\x.dbf"), drive + "\\x.dbf");
    // A drive without a backslash, as in "C:x.dbf", is relative to the current directory on that
    // drive.
    EXPECT_EQ(platform::absolutePath(drive + "x.dbf"), folder.path() + "\\x.dbf");
    EXPECT_EQ(platform::absolutePath("D:\\y\\x.dbf"), "D:\\y\\x.dbf");
    // Forward slashes come back as backslashes, so one file does not get two spellings.
    EXPECT_EQ(platform::absolutePath("D:/y/x.dbf"), "D:\\y\\x.dbf");
    EXPECT_EQ(platform::absolutePath("sub/x.dbf"), folder.path() + "\\sub\\x.dbf");
}

}  // namespace
