// Why a table could not be converted reaches the person: in the box of a single table and after
// its path in the work log.
#include <filesystem>

#include "FileBytes.h"
#include "JobFixture.h"
#include "RunProgram.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "platform/Files.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeJournal.h"

namespace fs = std::filesystem;

namespace {

using namespace platform;

class RefusalReasons : public JobFixture {
protected:
    struct Refused {
        std::string path;
        std::string reason;  // in the system layer's words or the engine's, as it is to be reported
    };

    // A read-only table, a text file named .dbf and a table cut off in its records.
    std::vector<Refused> refusedTables() const
    {
        const TableLayout dos = oneRecordTable('C', 8, "\x8F\xE0\xA8");
        const std::string readOnly = scratch.write("readonly.dbf", dos);
        fs::permissions(pathOf(readOnly), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const std::string text = scratch.write("notes.dbf", std::string("just a few words, no table at all"));
        const std::string bytes = tableBytes(dos);
        const std::string cut = scratch.write("cut.dbf", bytes.substr(0, bytes.size() - 4));
        return {{readOnly, "файл только для чтения"},
                {text, checkTable(text, RecodeContext{}).details.problem},
                {cut, checkTable(cut, RecodeContext{}).details.problem}};
    }
};

TEST_F(RefusalReasons, EachTableSaysWhyItWasRefused)
{
    const std::vector<Refused> refused = refusedTables();
    for (const Refused& table : refused) {
        EXPECT_FALSE(table.reason.empty()) << table.path;
        for (const Refused& other : refused)
            EXPECT_TRUE(&other == &table || other.reason != table.reason) << table.path << " " << other.path;
    }

    for (const Refused& table : refused) {
        jobSettings.mode = ProcessingMode::SingleFile;
        jobSettings.fileCount = 0;
        listFile(table.path);
        platform.shell.messages.clear();

        EXPECT_TRUE(RUNJOB());

        ASSERT_EQ(platform.shell.messages.size(), 1u);
        EXPECT_EQ(platform.shell.messages[0].text,
                  "Файл НЕ отконвертирован\r\n(отказ от конвертации)\r\nПричина: " + table.reason);
        EXPECT_EQ(platform.shell.messages[0].style, BOX_OK | BOX_ICONHAND | BOX_TASKMODAL);
    }

    jobSettings.mode = ProcessingMode::MassProcessing;
    jobSettings.fileCount = 0;
    for (const Refused& table : refused)
        listFile(table.path);
    EXPECT_TRUE(RUNJOB());
    const std::string log = scratch.path("log.txt");
    ASSERT_TRUE(WRITEWORKLOG(log));
    std::string failed = "======= Число файлов, которые невозможно отконвертировать:3\r\n \r\n";
    for (const Refused& table : refused)
        failed += table.path + "\r\n    (" + table.reason + ")\r\n";
    EXPECT_NE(workLogText(log).find(failed + " \r\n"), std::string::npos) << workLogText(log);
}

// A damaged table's reason stands after its path among the tables that cannot be converted, and
// its box ends with it.
TEST_F(RefusalReasons, ADamagedTableSaysWhatDamagedIt)
{
    const std::string table = scratch.path("P1.dbf");
    listFile(table);
    RecodeDetails details;
    details.problem = "запись в файл не удалась: диск переполнен";
    TALLYRESULT(1, Damaged);
    NOTETABLE(1, Damaged, details);

    EXPECT_TRUE(JOBREPORT());

    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.messages[0].text, "Файл ПОВРЕЖДЕН (не удалось восстановить)\r\n" + table
                                                   + "\r\nИсходные данные таблицы сохранены в журнале:\r\n"
                                                   + journalPathOf(table) + "\r\nПричина: " + details.problem);
    const std::string log = scratch.path("log.txt");
    ASSERT_TRUE(WRITEWORKLOG(log));
    EXPECT_NE(
        workLogText(log).find("отконвертировать:1\r\n \r\n" + table + "\r\n    (" + details.problem + ")\r\n \r\n"),
        std::string::npos)
        << workLogText(log);
}

}  // namespace
