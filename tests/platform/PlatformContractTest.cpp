// What every system layer promises (platform/System.h): the same cases for posix/ and win32/, on
// real files in a temporary folder.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "FileBytes.h"
#include "ScopedState.h"
#include "SystemWords.h"
#include "TempFolder.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/WorkLog.h"

namespace fs = std::filesystem;

namespace {

using platform::OpenStatus;

// Runs the platform layer's file, name, folder and text-output functions on real files and then
// reads the disk back to see what they did. Each test gets its own fixture and so its own
// TempFolder, which lets the tests run in any order. Inside a test the steps do build on one
// another: a file is written and closed before its bytes are compared, and the directory is
// entered before it is listed. Failures are checked by status and, where it matters, by the exact
// words of the reason, so a change of wording in either layer shows up here.
class PlatformContract : public ::testing::Test {
protected:
    // Outlives the locals of a test body, so files opened there are closed before the folder goes.
    TempFolder folder;
};

TEST_F(PlatformContract, FileOpenedForUpdateReadsAndWritesAtOffsets)
{
    const std::string path = folder.write("таблица.dbf", "0123456789");
    platform::OpenedFile opened = platform::openForUpdate(path);
    ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.reason;
    platform::File& file = *opened.file;
    char bytes[8] = {};
    // Ten bytes less offset 6 leave 4: a request for 8 that runs into the end gives a short count,
    // not a failure.
    EXPECT_EQ(file.readAt(6, bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    // Starting beyond the end is no error either; the count is simply 0.
    EXPECT_EQ(file.readAt(20, bytes, sizeof bytes), 0u);
    EXPECT_TRUE(file.writeAt(2, "ab", 2));
    EXPECT_TRUE(file.writeAt(12, "xy", 2));  // behind the end: the gap reads as zeros
    // 12 + 2 = 14: the size counts the write behind the end at once, before sync or close.
    EXPECT_EQ(file.size(), 14u);
    EXPECT_TRUE(file.sync());
    EXPECT_TRUE(file.close());
    // The length 14 has to be given, because a string made from the literal alone would stop at
    // the first of the two zero bytes, after "01ab456789".
    EXPECT_EQ(fileBytes(path), std::string("01ab456789\0\0xy", 14));
}

TEST_F(PlatformContract, WhatCannotBeOpenedForUpdateSaysWhy)
{
    fs::create_directory(folder.path("folder.dbf"));
    const std::string readOnly = folder.write("readonly.dbf", "x");
    // Takes away just the three write bits. The read bits stay, as the successful open for reading
    // at the end needs them.
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Three of the cases share the status Missing, so the reason has to tell them apart: the name
    // itself is absent, a folder before it is absent, or a file stands where a folder should.
    const struct {
        std::string path;
        OpenStatus status;
        std::string reason;
    } cases[] = {
        {folder.path("missing.dbf"), OpenStatus::Missing, NO_SUCH_FILE},
        {folder.path("no folder/x.dbf"), OpenStatus::Missing, NO_FOLDER_ON_THE_WAY},
        {readOnly + "/x.dbf", OpenStatus::Missing, A_FILE_ON_THE_WAY},
        {folder.path("folder.dbf"), OpenStatus::NotRegular, "это папка"},
        // On POSIX no write bit at all, on Windows the read-only attribute.
        {readOnly, OpenStatus::ReadOnly, "файл только для чтения"},
#ifndef _WIN32
        // Wine finds no file of a name too long.
        {folder.path(std::string(300, 'n') + ".dbf"), OpenStatus::Failed, "слишком длинное имя"},
#endif
    };
    for (const auto& c : cases) {
        const platform::OpenedFile opened = platform::openForUpdate(c.path);
        EXPECT_EQ(opened.status, c.status) << c.path;
        EXPECT_FALSE(opened.file) << c.path;
        EXPECT_EQ(opened.reason, c.reason) << c.path;
    }
    // The refused open must not have emptied or changed the file.
    EXPECT_EQ(fileBytes(readOnly), "x");
    // Reading needs no write permission.
    EXPECT_EQ(platform::openForReading(readOnly).status, OpenStatus::Opened);
}

// Follows a temporary file through its life: created, written, closed, put in the place of an
// older file, and removed under its new name.
TEST_F(PlatformContract, NewFilesRenamesAndRemovals)
{
    const std::string path = folder.path("journal.tmp");
    platform::OpenedFile created = platform::createNew(path);
    ASSERT_EQ(created.status, OpenStatus::Opened) << created.reason;
    EXPECT_TRUE(created.file->writeAt(0, "new", 3));
    EXPECT_TRUE(created.file->close());
    // createNew must refuse a taken name and not empty the file behind it; the "new" written above
    // is still wanted for the rename below.
    EXPECT_EQ(platform::createNew(path).status, OpenStatus::Exists);
    fs::create_directory(folder.path("taken"));
    // A folder takes up a name as a file does, and the answer is Exists here, not NotRegular.
    EXPECT_EQ(platform::createNew(folder.path("taken")).status, OpenStatus::Exists);

    const std::string target = folder.write("target.dbf", "old");
    std::string reason;
    // Both names exist at this point: the target's "old" gives way to "new", and the source name
    // is gone afterwards.
    EXPECT_TRUE(platform::replaceFile(path, target, reason)) << reason;
    EXPECT_EQ(fileBytes(target), "new");
    EXPECT_FALSE(platform::nameExists(path));
    EXPECT_TRUE(platform::syncFolder(folder.path()));
    EXPECT_TRUE(platform::removeFile(target, reason)) << reason;
    EXPECT_FALSE(platform::nameExists(target));
    // The second removal finds no such name, which counts as a failure and must come with a
    // reason.
    EXPECT_FALSE(platform::removeFile(target, reason));
    EXPECT_FALSE(reason.empty());
}

TEST_F(PlatformContract, WhatANameStandsForAndWhereItReallyIs)
{
    const std::string table = folder.write("Карта.dbf", "");
    fs::create_directory(pathOf(folder.path("sub")));
    EXPECT_EQ(platform::nameType(table), platform::NameType::RegularFile);
    EXPECT_EQ(platform::nameType(folder.path("sub")), platform::NameType::Folder);
    EXPECT_EQ(platform::nameType(folder.path("missing.dbf")), platform::NameType::Missing);
    // A path that is already real comes back unchanged, which presumes that TempFolder's own path
    // holds no links.
    EXPECT_EQ(platform::realPath(table), table);
    EXPECT_EQ(platform::realPath(folder.path("sub")), folder.path("sub"));
    EXPECT_EQ(platform::realPath(folder.path("missing.dbf")), std::nullopt);
}

TEST_F(PlatformContract, CurrentDirectoryAndItsListing)
{
    // Made before the first change of directory, since the current directory belongs to the whole
    // process and would carry over into later tests.
    const CurrentDirectoryGuard back;
    folder.write("a.dbf", "");
    folder.write("Дом.DBF", "");
    fs::create_directory(folder.path("sub"));
    fs::create_hard_link(folder.path("a.dbf"), folder.path("same.dbf"));

    ASSERT_TRUE(platform::setCurrentDirectory(folder.path()));
    EXPECT_EQ(platform::currentDirectory(), folder.path());
    EXPECT_EQ(platform::currentFolder(), platform::pathInFolder(folder.path(), ""));
    EXPECT_FALSE(platform::setCurrentDirectory(folder.path("missing")));
    // A failed change leaves the process where it was.
    EXPECT_EQ(platform::currentDirectory(), folder.path());

    // Takes no path: it lists the current directory, so it has to come after setCurrentDirectory.
    platform::DirectoryListing listing;
    ASSERT_TRUE(listing.started());
    const std::optional<platform::FileIdentity> self = listing.folderIdentity();
    ASSERT_TRUE(self);
    std::set<std::string> names;
    std::optional<platform::FileIdentity> a;
    std::optional<platform::FileIdentity> same;
    while (listing.next()) {
        const std::string name(listing.name());
        names.insert(name);
        // "." and ".." are allowed for but not demanded, so a listing that leaves them out passes
        // too.
        EXPECT_EQ(listing.isDirectory(), name == "sub" || name == "." || name == "..") << name;
        EXPECT_EQ(listing.isRegularFile(), !listing.isDirectory()) << name;
        EXPECT_FALSE(listing.isLink()) << name;
        if (name == ".") {
            EXPECT_EQ(listing.identity(), self);
        }
        if (name == "a.dbf")
            a = listing.identity();
        if (name == "same.dbf")
            same = listing.identity();
    }
    // next() ends the loop by returning false; failed() tells a listing cut short from one that
    // reached its end.
    EXPECT_FALSE(listing.failed());
    for (const char* name : {"a.dbf", "Дом.DBF", "sub", "same.dbf"})
        EXPECT_TRUE(names.contains(name)) << name;
    // Without this, two empty identities would compare equal and the next check would prove
    // nothing.
    ASSERT_TRUE(a);
    EXPECT_EQ(a, same);  // two names of one file
}

TEST_F(PlatformContract, TextFileLinesEndInCrLfAndReplaceTheFile)
{
    // Longer than what replaces it: 23 bytes against 10, so a file overwritten without being cut
    // would show a leftover tail.
    const std::string path = folder.write("log.txt", "an older and longer log");
    platform::TextFileOutput& out = platform::textFiles();
    ASSERT_TRUE(out.create(path)) << out.lastError();
    EXPECT_TRUE(out.writeLine("first"));
    EXPECT_TRUE(out.writeLine(" "));
    EXPECT_TRUE(out.close()) << out.lastError();
    EXPECT_EQ(fileBytes(path), "first\r\n \r\n");
    // The same output object is used again after close, and a create that fails must leave its
    // reason in lastError().
    EXPECT_FALSE(out.create(folder.path("no folder/log.txt")));
    EXPECT_FALSE(out.lastError().empty());
}

}  // namespace
