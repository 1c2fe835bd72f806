// A file or folder one has no rights to is refused for that, told apart from a read-only file: in
// a child process, as the unprivileged user nobody when the tests run as root (whom permission
// bits do not stop).
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

TEST(NoRights, WhatOneMayNotOpenOrWriteIsRefusedForWantOfRights)
{
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0755));
    // Its group may write it: no read-only file, but none of the user's or nobody's.
    const std::string theirs = folder.write("theirs.dbf", "x");
    fs::permissions(theirs, fs::perms(0060));
    const std::string readOnly = folder.write("readonly.dbf", "x");
    fs::permissions(readOnly, fs::perms(0444));
    const std::string closed = folder.path("closed");
    fs::create_directory(closed);
    folder.write("closed/inside.dbf", "x");
    fs::permissions(closed, fs::perms::none);
    const std::string unwritable = folder.path("unwritable");
    fs::create_directory(unwritable);
    fs::permissions(unwritable, fs::perms(0555));
    const struct {
        const char* what;
        std::function<platform::OpenedFile()> open;
        platform::OpenStatus status;
        const char* reason;
    } cases[] = {
        {"a file of another's, for update", [&] { return platform::openForUpdate(theirs); },
         platform::OpenStatus::ReadOnly, "нет прав доступа"},
        {"a file of another's, for reading", [&] { return platform::openForReading(theirs); },
         platform::OpenStatus::ReadOnly, "нет прав доступа"},
        {"a file in a folder one may not enter", [&] { return platform::openForUpdate(closed + "/inside.dbf"); },
         platform::OpenStatus::ReadOnly, "нет прав доступа"},
        {"a new file in a folder one may not write", [&] { return platform::createNew(unwritable + "/new.tmp"); },
         platform::OpenStatus::ReadOnly, "нет прав доступа"},
        {"a read-only file, for update", [&] { return platform::openForUpdate(readOnly); },
         platform::OpenStatus::ReadOnly, "файл только для чтения"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> seen = inChildProcess(withoutRootsRights, [&] {
            const platform::OpenedFile opened = c.open();
            return std::to_string(static_cast<int>(opened.status)) + " " + opened.reason;
        });
        if (!seen)
            GTEST_SKIP() << "this process cannot give up root's rights to be kept out";
        EXPECT_EQ(*seen, std::to_string(static_cast<int>(c.status)) + " " + c.reason) << c.what;
    }
    fs::permissions(theirs, fs::perms(0644));
    EXPECT_EQ(fileBytes(theirs), "x");
}

}  // namespace
