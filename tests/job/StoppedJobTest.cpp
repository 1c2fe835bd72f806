// A mass job stopped after some of its tables: the report says so, and the work log lists the
// tables the job never reached.
#include "FileBytes.h"
#include "JobFixture.h"
#include "RunProgram.h"
#include "ScriptedStop.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "platform/Files.h"

namespace {

using namespace platform;

class StoppedJob : public JobFixture {};

// The first table of a mass job runs alone, before several are taken at once: a stop asked for
// while it is recoded leaves every other table unreached, whatever the number of threads.
TEST_F(StoppedJob, TheReportSaysSoAndTheLogListsTheTablesNotReached)
{
    const TableLayout dos = oneRecordTable('C', 8, "\x8F\xE0\xA8");
    std::vector<std::string> tables = {scratch.path("missing.dbf"),
                                       scratch.write("numbers.dbf", oneRecordTable('N', 5, "   12"))};
    for (int i = 3; i <= 8; ++i)
        tables.push_back(scratch.write("text" + std::to_string(i) + ".dbf", dos));
    for (const std::string& table : tables)
        listFile(table);
    jobSettings.mode = ProcessingMode::MassProcessing;
    ScriptedStop person(1);
    const InstalledServices progress({.progress = &person});

    EXPECT_TRUE(RUNJOB());

    EXPECT_EQ(person.started, std::vector<int>({1}));
    ASSERT_EQ(platform.shell.messages.size(), 1u);
    EXPECT_EQ(platform.shell.messages[0].text,
              "Задание остановлено, не обработано файлов:7\r\n"
              "число отконвертированных файлов:0\r\n"
              "число файлов не нуждающихся в конвертации:0\r\n"
              "число файлов, которые невозможно отконвертировать:1\r\n"
              "\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?");
    EXPECT_EQ(platform.shell.messages[0].style, BOX_YESNO | BOX_ICONHAND | BOX_TASKMODAL);
    for (std::size_t i = 2; i < tables.size(); ++i)
        EXPECT_EQ(fileBytes(tables[i]), tableBytes(dos)) << tables[i];

    const std::string log = scratch.path("log.txt");
    ASSERT_TRUE(WRITEWORKLOG(log));
    std::string notReached;
    for (std::size_t i = 1; i < tables.size(); ++i)
        notReached += tables[i] + "\r\n";
    EXPECT_EQ(workLogText(log),
              "======= Число отконвертированных файлов:0\r\n \r\n"
              "======= Число файлов не нуждающихся в конвертации:0\r\n \r\n"
              "======= Число файлов, которые невозможно отконвертировать:1\r\n \r\n"
                  + tables[0] + "\r\n    (" + openForUpdate(tables[0]).reason + ")\r\n \r\n"
                  + "======= Число файлов, до которых не дошло остановленное задание:7\r\n \r\n" + notReached
                  + " \r\n");
}

// Stopped with no failure, the box warns; a job that ends by itself says nothing of a stop.
TEST_F(StoppedJob, StoppedWithoutFailuresWarnsAndAFinishedJobReachedEveryTable)
{
    const struct {
        int stopDuring;
        std::string text;
        unsigned icon;
    } cases[] = {
        {1,
         "Задание остановлено, не обработано файлов:2\r\nчисло отконвертированных файлов:1\r\n"
         "число файлов не нуждающихся в конвертации:0\r\nчисло файлов, которые невозможно отконвертировать:0\r\n"
         "\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_ICONEXCLAMATION},
        {3, "Задание выполнено\r\nчисло отконвертированных файлов:3\r\n\r\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?",
         BOX_ICONINFORMATION},
    };
    for (const auto& c : cases) {
        jobSettings.fileCount = 0;
        for (int i = 1; i <= 3; ++i)
            listFile(scratch.write(std::to_string(c.stopDuring) + "-" + std::to_string(i) + ".dbf",
                                   oneRecordTable('C', 8, "\x8F\xE0\xA8")));
        jobSettings.mode = ProcessingMode::MassProcessing;
        platform.shell.messages.clear();
        ScriptedStop person(c.stopDuring);
        const InstalledServices progress({.progress = &person});

        EXPECT_TRUE(RUNJOB());

        ASSERT_EQ(platform.shell.messages.size(), 1u);
        EXPECT_EQ(platform.shell.messages[0].text, c.text);
        EXPECT_EQ(platform.shell.messages[0].style, BOX_YESNO | c.icon | BOX_TASKMODAL);
        EXPECT_EQ(jobTally.notReachedCount, 3 - c.stopDuring);
    }
}

}  // namespace
