// Two jobs at once over the same tables, where locks are not shared (as on some network shares
// and FUSE mounts): every table ends recoded once or as it was, never twice or mixed, and each
// job's report says truly what became of each table.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "FaultRuns.h"
#include "FileBytes.h"
#include "HostileGround.h"
#include "RussianText.h"
#include "recode/JournalRollback.h"
#include "recode/RecodeJournal.h"

namespace {

constexpr int TABLES = 96;

// Table i: a few records of Russian street names and notes, in CP866 or CP1251.
TableLayout streetTable(int i, bool dos)
{
    TableLayout table;
    table.fields = {{"STREET", 'C', 24}, {"HOUSE", 'N', 4}, {"NOTE", 'C', 30}};
    const char* streets[] = {"ул. Садовая", "пр. Мира", "ул. Лесная", "пер. Школьный"};
    const char* notes[] = {"капитальный ремонт", "снесён в 1998 году", "жилой дом", "общежитие"};
    for (int r = 0; r < 3 + i % 4; ++r) {
        const std::string house = std::to_string(i * 10 + r);
        table.rows.push_back(
            {{russian_text::encoded(streets[(i + r) % 4], dos), std::string(4 - house.size(), ' ') + house,
              russian_text::encoded(notes[(i * 3 + r) % 4], dos)}});
    }
    return table;
}

// Table i as one recoding to Windows leaves it.
std::string recodedStreetTable(int i) { return tableBytes(recoded(streetTable(i, true), streetTable(i, false).rows)); }

// Equal but for the date of the last change (header bytes 1 to 3): a job may cross midnight.
bool equalButTheDate(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && a.size() > 4 && a[0] == b[0] && a.compare(4, a.npos, b, 4) == 0;
}

// A job's work log: for each table listed, the heading it is listed under and the reason given
// beneath it.
struct Listed {
    std::string heading;
    std::string reason;
};

std::map<std::string, Listed> listedTables(const std::string& log, const std::string& folder)
{
    std::map<std::string, Listed> tables;
    std::istringstream lines(log);
    std::string heading;
    std::string previous;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("======= "))
            heading = line.substr(8, line.find(':') - 8);
        else if (line.starts_with(folder))
            tables[previous = line].heading = heading;
        else if (line.starts_with("    (") && tables.contains(previous))
            tables[previous].reason = line.substr(5, line.size() - 6);
    }
    return tables;
}

constexpr const char* CONVERTED = "Число отконвертированных файлов";

}  // namespace

// Both jobs start together. The second stops as it makes its first journal, the first as it
// makes its 49th: each holds the name of the table it stops at, before it reads it, and the
// other finds that table in its hands (the second while the first runs on, the first while the
// second runs to its end once continued) and leaves it.
TEST(TwoJobs, WithoutSharedLocksEveryTableIsRecodedOnceAndTheReportsAreTrue)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < TABLES; ++i)
        paths.push_back(folder.write("t" + std::to_string(i) + ".dbf", streetTable(i, true)));
    const auto job = [&](int stopAtJournal) {
        return startWithFaults(
            {QUORVEX_CLI, "--to-windows", "--mass", "--log", "-", folder.path()},
            {"QUORVEX_LOCKS_NOT_SHARED=1", "QUORVEX_STOP_AT_NEW_JOURNAL=" + std::to_string(stopAtJournal)});
    };
    StoppedProbe first;
    StoppedProbe second;
    first.started = job(48);
    second.started = job(0);
    for (const Started* started : {&first.started, &second.started}) {
        int status = 0;
        ASSERT_EQ(::waitpid(started->child, &status, WUNTRACED), started->child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "a job ended before it stopped";
    }
    ::kill(second.started.child, SIGCONT);
    const RunOutcome secondRun = finish(second.started);
    second.started = Started{};
    ::kill(first.started.child, SIGCONT);
    const RunOutcome firstRun = finish(first.started);
    first.started = Started{};

    const std::map<std::string, Listed> firstListed = listedTables(firstRun.output, folder.path());
    const std::map<std::string, Listed> secondListed = listedTables(secondRun.output, folder.path());
    int inOtherHands = 0;
    for (int i = 0; i < TABLES; ++i) {
        const std::string& path = paths[i];
        const std::string now = fileBytes(path);
        const bool recodedOnce = equalButTheDate(now, recodedStreetTable(i));
        EXPECT_TRUE(recodedOnce || now == tableBytes(streetTable(i, true))) << path << ": recoded twice or in part";
        EXPECT_FALSE(std::filesystem::exists(pathOf(journalPathOf(path)))) << path;
        ASSERT_TRUE(firstListed.contains(path) && secondListed.contains(path)) << path << "\n"
                                                                               << firstRun.output << secondRun.output;
        const Listed& a = firstListed.at(path);
        const Listed& b = secondListed.at(path);
        // Converted by one job when recoded, by none when as it was.
        EXPECT_EQ((a.heading == CONVERTED) + (b.heading == CONVERTED), recodedOnce ? 1 : 0)
            << path << ": " << a.heading << " (" << a.reason << "); " << b.heading << " (" << b.reason << ")";
        inOtherHands += (a.reason == TABLE_IN_USE) + (b.reason == TABLE_IN_USE);
    }
    // The table each stopped at at least: the race was run, and a table in the other's hands
    // was left to it.
    EXPECT_GE(inOtherHands, 1) << firstRun.output << secondRun.output;
}
