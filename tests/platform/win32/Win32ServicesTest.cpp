// The Win32 work log (its place and its bytes) and the Notepad run.
#include <filesystem>
#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ScopedState.h"
#include "StandInEditor.h"
#include "TempFolder.h"
#include "platform/Paths.h"
#include "platform/WorkLog.h"
#include "platform/win32/ProgramRun.h"
#include "platform/win32/TextFiles.h"
#include "platform/win32/WorkLogPath.h"

namespace fs = std::filesystem;

namespace {

using namespace platform::win32;

TEST(Win32WorkLog, TheRootOfCFirstTheProfileFolderWhereTheRootRefuses)
{
    EXPECT_EQ(platform::workLogEditors(), std::vector<std::string>{"notepad.exe"});
    EXPECT_EQ(platform::workLogPath(), "C:\\__Quorvex.txt");  // Wine's C: takes new files
    const std::optional<std::string> profile = profileFolder();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(platform::isAbsolute(*profile));
    TempFolder folder;
    // The first choice lies in a folder that does not exist, so the log goes to the fallback
    // folder under its usual name.
    EXPECT_EQ(chooseWorkLogPath(folder.path("no such folder\\__Quorvex.txt"), folder.path()),
              folder.path("__Quorvex.txt"));
    // The first choice can be created, so the fallback is ignored.
    EXPECT_EQ(chooseWorkLogPath(folder.path("__Quorvex.txt"), "D:\\elsewhere"), folder.path("__Quorvex.txt"));
    // With no profile folder to fall back on, the first choice is returned even though its folder
    // is missing.
    EXPECT_EQ(chooseWorkLogPath("Q:\\missing\\__Quorvex.txt", std::nullopt), "Q:\\missing\\__Quorvex.txt");
}

// What the work log's lines become in its file.
std::string written(const TempFolder& folder, const std::vector<std::string>& lines)
{
    // Each call creates the same file again, so create() has to replace the earlier content: the
    // results expected below hold nothing from the call before.
    platform::TextFileOutput& out = platform::textFiles();
    const std::string path = folder.path("__Quorvex.txt");
    EXPECT_TRUE(out.create(path)) << out.lastError();
    for (const std::string& line : lines)
        EXPECT_TRUE(out.writeLine(line));
    EXPECT_TRUE(out.close()) << out.lastError();
    return fileBytes(path);
}

TEST(Win32WorkLog, Windows1251UnlessANameNeedsMore)
{
    TempFolder folder;
    // Each Cyrillic letter takes one byte, and every line, the last included, ends in CR LF.
    EXPECT_EQ(written(folder, {"======= Число:1", " ", "C:\\Карты\\Дом.dbf"}),
              "======= \xD7\xE8\xF1\xEB\xEE:1\r\n \r\nC:\\\xCA\xE0\xF0\xF2\xFB\\\xC4\xEE\xEC.dbf\r\n");
    // A Greek name has no 1251 form: the whole log is UTF-8 after a byte-order mark.
    EXPECT_EQ(written(folder, {"Число:1", "C:\\Ωμέγα.dbf"}),
              "\xEF\xBB\xBF\xD0\xA7\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE:1\r\nC:\\\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1."
              "dbf\r\n");
    // Without lines there is no byte-order mark either.
    EXPECT_EQ(written(folder, {}), "");
    EXPECT_EQ(windows1251Of("\xC3\xA9"), std::nullopt);  // é: no best fit to "e"
}

TEST(Win32ProgramRun, CommandLinesQuoteWhatNeedsIt)
{
    // Backslashes are doubled only in front of a quote. A trailing one becomes two, or it would
    // escape the closing quote; in the last case two before a quote become four, and a fifth
    // escapes the quote itself.
    const struct {
        const wchar_t* argument;
        const wchar_t* quoted;
    } cases[] = {
        {L"C:\\__Quorvex.txt", L"C:\\__Quorvex.txt"},
        {L"C:\\Users\\Иван Петров\\__Quorvex.txt", L"\"C:\\Users\\Иван Петров\\__Quorvex.txt\""},
        {L"", L"\"\""},
        {L"C:\\dir with blank\\", L"\"C:\\dir with blank\\\\\""},
        {L"a\"b", L"\"a\\\"b\""},
        {L"a\\\\\"b c", L"\"a\\\\\\\\\\\"b c\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotedArgument(c.argument), c.quoted);
    // The program's path is quoted even without a blank, while the argument is quoted only when it
    // needs it.
    EXPECT_EQ(commandLineOf(L"C:\\windows\\notepad.exe", L"C:\\__Quorvex.txt"),
              L"\"C:\\windows\\notepad.exe\" C:\\__Quorvex.txt");
}

class Win32Notepad : public ::testing::Test {
protected:
    void installNotepad(const std::string& inFolder, int status = 0) const
    {
        fs::create_directories(pathOf(inFolder));
        installEditor(pathOf(inFolder + "\\notepad.exe"), pathOf(record), status);
    }

    // Must stay above record, whose initialiser calls it; members are initialised in the order of
    // their declaration.
    TempFolder folder;
    std::string record = folder.path("record.txt");
};

TEST_F(Win32Notepad, FoundAlongAbsolutePathFoldersOnlyAndWaitedFor)
{
    const CurrentDirectoryGuard back(folder.path());
    installNotepad(folder.path());  // the current folder: never looked at
    installNotepad(folder.path("relative"));
    installNotepad(folder.path("Программы с пробелом"), 7);
    const std::string quoted = "\"" + folder.path("Программы с пробелом") + "\"";
    // The empty entry, "." and "relative" lead to copies that exit with 0, and "empty" was never
    // created. Only the last entry's copy exits with 7, and its quotes have to be taken off first.
    const ScopedEnvironment path("PATH", ";.;relative;" + folder.path("empty") + ";" + quoted);
    const std::string log = folder.write("my log.txt", "log");
    EXPECT_EQ(platform::runProgramAndWait(platform::workLogEditors(), log), 7);
    // The log's name holds a blank, so its whole path on one line shows that it arrived unsplit.
    EXPECT_EQ(fileBytes(record), "1\n" + log + "\nexists\n");
}

TEST_F(Win32Notepad, NoneFoundIsMinusOne)
{
    const CurrentDirectoryGuard back(folder.path());
    // CreateProcess given a bare name would look in the current folder and find this copy.
    installNotepad(folder.path());
    const ScopedEnvironment path("PATH", folder.path("empty"));
    EXPECT_EQ(platform::runProgramAndWait({"notepad.exe"}, "C:\\__Quorvex.txt"), -1);
    // A record would show that some copy ran, whatever number was returned.
    EXPECT_FALSE(fs::exists(record));
}

}  // namespace
