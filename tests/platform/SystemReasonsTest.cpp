// The system's reasons in Russian words: errno values and Win32 error codes (as numbers, so that
// the Windows table is checked on Linux too), and any other code with the system's own words.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "platform/SystemReasons.h"

namespace {

using platform::reasonOfErrno;
using platform::reasonOfWindowsError;

// Checks how error numbers become short Russian reasons. One lookup takes errno values and the
// other Windows codes, both along with the system's own text: a known code answers with fixed
// words and drops that text, while an unknown one keeps its number and the text. Known codes also
// map to a platform::Cause, whose words are checked for being distinct and fit to follow a colon.
// The last test goes the other way and judges a reason by its words alone. No files are touched
// and no state is shared, so the tests need no order.
TEST(SystemReasons, ErrnoValuesOfTheCausesPeopleMeetHaveRussianWords)
{
    // Several codes may share one wording, as EACCES and EPERM do. The two codes under #ifdef are
    // not defined on every system.
    const struct {
        int error;
        const char* words;
    } cases[] = {
        {EACCES, "нет прав доступа"},
        {EPERM, "нет прав доступа"},
        {EROFS, "файловая система только для чтения"},
        {ENOENT, "нет такого файла или папки"},
        {ENOTDIR, "часть пути — не папка"},
        {EISDIR, "это папка"},
        {EBUSY, "файл занят другой программой"},
#ifdef ETXTBSY
        {ETXTBSY, "файл занят другой программой"},
#endif
        {ENOSPC, "на диске нет места"},
#ifdef EDQUOT
        {EDQUOT, "исчерпана дисковая квота"},
#endif
        {EIO, "ошибка чтения или записи диска"},
        {ENAMETOOLONG, "слишком длинное имя"},
        {EEXIST, "имя уже занято"},
        {EFBIG, "файл слишком большой"},
    };
    for (const auto& c : cases) {
        // The system's words (English, or whatever the locale gives) never show.
        EXPECT_EQ(reasonOfErrno(c.error, "Some English words"), c.words) << c.error;
        // A listed code must yield a cause as well as words; EINVAL further down yields none.
        EXPECT_TRUE(platform::causeOfErrno(c.error)) << c.error;
    }
}

TEST(SystemReasons, WindowsErrorCodesOfTheCausesPeopleMeetHaveRussianWords)
{
    const struct {
        // Serves the failure message alone; the lookup goes by the number.
        const char* name;
        std::uint32_t code;
        const char* words;
    } cases[] = {
        {"ERROR_FILE_NOT_FOUND", 2, "файл не найден"},
        {"ERROR_PATH_NOT_FOUND", 3, "путь не найден"},
        {"ERROR_ACCESS_DENIED", 5, "нет прав доступа"},
        {"ERROR_INVALID_DRIVE", 15, "нет такого диска"},
        {"ERROR_WRITE_PROTECT", 19, "диск защищён от записи"},
        {"ERROR_CRC", 23, "ошибка чтения или записи диска"},
        {"ERROR_SEEK", 25, "ошибка чтения или записи диска"},
        {"ERROR_SECTOR_NOT_FOUND", 27, "ошибка чтения или записи диска"},
        {"ERROR_WRITE_FAULT", 29, "ошибка чтения или записи диска"},
        {"ERROR_READ_FAULT", 30, "ошибка чтения или записи диска"},
        {"ERROR_SHARING_VIOLATION", 32, "файл занят другой программой"},
        {"ERROR_LOCK_VIOLATION", 33, "файл занят другой программой"},
        {"ERROR_HANDLE_DISK_FULL", 39, "на диске нет места"},
        {"ERROR_BAD_NETPATH", 53, "сетевой путь не найден"},
        {"ERROR_BAD_NET_NAME", 67, "сетевой путь не найден"},
        {"ERROR_FILE_EXISTS", 80, "имя уже занято"},
        {"ERROR_DISK_FULL", 112, "на диске нет места"},
        {"ERROR_INVALID_NAME", 123, "недопустимое имя"},
        {"ERROR_ALREADY_EXISTS", 183, "имя уже занято"},
        {"ERROR_FILENAME_EXCED_RANGE", 206, "слишком длинное имя"},
        {"ERROR_FILE_TOO_LARGE", 223, "файл слишком большой"},
        {"ERROR_DIRECTORY", 267, "не папка"},
        {"ERROR_IO_DEVICE", 1117, "ошибка чтения или записи диска"},
        {"ERROR_USER_MAPPED_FILE", 1224, "файл занят другой программой"},
        {"ERROR_DISK_QUOTA_EXCEEDED", 1295, "исчерпана дисковая квота"},
        {"ERROR_PRIVILEGE_NOT_HELD", 1314, "нет прав доступа"},
        {"ERROR_FILE_READ_ONLY", 6009, "файл только для чтения"},
    };
    // The same unrelated text goes in with each code, so a code absent from the table would give
    // itself away: 2 would read "ошибка системы 2: Отказано в доступе." and not "файл не найден".
    for (const auto& c : cases)
        EXPECT_EQ(reasonOfWindowsError(c.code, "Отказано в доступе."), c.words) << c.name;
}

TEST(SystemReasons, AnyOtherCodeIsASystemErrorInTheSystemsOwnWords)
{
    // The number is followed by a colon and the text if there is text, and by nothing if it is
    // empty. Codes print as unsigned: 0x80070057 is 2147942487, where a signed 32-bit value would
    // come out as -2147024809.
    const struct {
        std::string reason;
        std::string expected;
    } cases[] = {
        {reasonOfErrno(EINVAL, "Invalid argument"), "ошибка системы " + std::to_string(EINVAL) + ": Invalid argument"},
        {reasonOfErrno(EPIPE, "Обрыв канала"), "ошибка системы " + std::to_string(EPIPE) + ": Обрыв канала"},
        {reasonOfErrno(0, ""), "ошибка системы 0"},
        {reasonOfWindowsError(1, "Неверная функция."), "ошибка системы 1: Неверная функция."},
        {reasonOfWindowsError(6, "The handle is invalid."), "ошибка системы 6: The handle is invalid."},
        {reasonOfWindowsError(0x80070057u, ""), "ошибка системы 2147942487"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reason, c.expected);
    // No cause is made up for a code outside the tables, so a caller can tell the two kinds apart
    // without reading the words.
    EXPECT_FALSE(platform::causeOfErrno(EINVAL));
    EXPECT_FALSE(platform::causeOfWindowsError(1));
}

TEST(SystemReasons, EachCauseHasWordsOfItsOwnToStandAfterAColon)
{
    // Holds views, not copies, so the words returned by wordsOf must stay in place after the call.
    std::set<std::string_view> seen;
    // Counts from 0 up to Replaced, so it relies on the causes being numbered without gaps and on
    // Replaced staying the last; a cause added behind it would not be visited.
    for (int i = 0; i <= static_cast<int>(platform::Cause::Replaced); ++i) {
        const std::string_view words = platform::wordsOf(static_cast<platform::Cause>(i));
        // Stops the test on empty words, because the checks below read the first bytes and the
        // last one.
        ASSERT_FALSE(words.empty()) << i;
        // insert reports false in second when the same words were seen for an earlier cause.
        EXPECT_TRUE(seen.insert(words).second) << words;
        // Lower case (a Cyrillic capital is D0 80..AF, or D0 81 for Ё) and no closing full stop.
        EXPECT_FALSE(static_cast<unsigned char>(words[0]) == 0xD0 && static_cast<unsigned char>(words[1]) <= 0xAF)
            << words;
        EXPECT_NE(words.back(), '.') << words;
    }
}

// The words are compared whole: "файл не найден" passes, but with ": x" behind it says more and
// does not. An empty reason does not pass either.
TEST(SystemReasons, OnlyTheWordsOfNotFoundSayNoMoreThanNotFound)
{
    for (const char* words : {"нет такого файла или папки", "файл не найден", "путь не найден"})
        EXPECT_TRUE(platform::saysOnlyNotFound(words)) << words;
    for (const char* words : {"часть пути — не папка", "нет такого диска", "недопустимое имя", "файл не найден: x", ""})
        EXPECT_FALSE(platform::saysOnlyNotFound(words)) << words;
}

}  // namespace
