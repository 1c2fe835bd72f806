// Progress and stop of a running job: the real job driver, engine, progress window, shell and
// message boxes, over real tables; a person who presses «Остановить» or closes the frame.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "FileBytes.h"
#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "job/StartDialog.h"
#include "TempFolder.h"
#include "TownTables.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using namespace std::chrono_literals;
using qttest::OnShow;

namespace {

// The report both stop tests expect: of three tables one was converted and two were not reached,
// and the two are counted as unprocessed, not as failures.
const QString ONE_TABLE_REPORT = QStringLiteral(
    "Задание остановлено, не обработано файлов:2\nчисло отконвертированных файлов:1\n"
    "число файлов не нуждающихся в конвертации:0\nчисло файлов, которые невозможно отконвертировать:0\n\n"
    "ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?");

}  // namespace

// The GUI thread plays the person and a second thread the job. Reactions to windows are registered
// before the job starts, because a message box holds the job until it is answered.
class JobProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stopAfterTheFirstTableLeavesTheRestUntouchedAndOutOfTheReport();
    void closingTheFrameStopsTheJobAndEndsTheProgramOnceTheReportIsAnswered();
    void aJobOfOneSmallTableShowsNoWindow();
    void barMovesWithTablesAndRecordsAtMostTenTimesASecond();

private:
    std::unique_ptr<Desktop> desktop_;
};

// A new desktop for each test, so no frame or window carries over from the one before.
void JobProgressTest::init() { desktop_ = std::make_unique<Desktop>(); }

void JobProgressTest::cleanup() { desktop_.reset(); }

void JobProgressTest::stopAfterTheFirstTableLeavesTheRestUntouchedAndOutOfTheReport()
{
    qttest::createFrame(*desktop_);
    // With a delay of 0 ms the window comes up even for tables this small;
    // aJobOfOneSmallTableShowsNoWindow() runs without this.
    JobProgress showAtOnce(desktop_->shell, 0ms);
    // Declared after the progress object it points to, so it is destroyed first and the installed
    // pointer doesn't outlive its target.
    const platform::InstalledServices installed({.progress = &showAtOnce});
    const ThreeTownTables tables;
    tables.asTheJob();

    QStringList seen;
    QPoint shownAt;
    // Runs as the window shows, while table 1 of 3 is in hand. The texts and the position are read
    // before the click, since the stop takes the window away.
    const OnShow<ProgressWindow> pressStop([&](ProgressWindow& window) {
        seen << window.countText() << window.tableText();
        shownAt = window.pos();
        window.stopButton()->click();
    });
    QString report;
    qttest::Person person;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        report = box.text();
        box.button(QMessageBox::No)->click();
    });
    qttest::ProgramThread program([] { RUNJOB(); });
    QVERIFY(program.waitFinished());

    QCOMPARE(seen,
             QStringList({QStringLiteral("Перекодируется таблица 1 из 3"), QString::fromStdString(tables.paths[0])}));
    QCOMPARE(shownAt, desktop_->shell.frame()->mapToGlobal(QPoint(0, 0)));
    // Idle means that the awaited message box did come and was answered.
    QVERIFY(person.idle());
    QCOMPARE(report, ONE_TABLE_REPORT);
    // Started with three files, the job leaves 1 here: the tables not reached are dropped from the
    // list.
    QCOMPARE(jobSettings.fileCount, 1);
    // A stop takes effect between tables: the one in hand is finished, the next two keep their
    // bytes.
    QVERIFY(holdsTownsInWindows(tables.paths[0]));
    QVERIFY(tables.untouched(1));
    QVERIFY(tables.untouched(2));
    QVERIFY(!showAtOnce.window());
}

void JobProgressTest::closingTheFrameStopsTheJobAndEndsTheProgramOnceTheReportIsAnswered()
{
    JobProgress showAtOnce(desktop_->shell, 0ms);
    ScriptedOpenFileDialog picker;
    const platform::InstalledServices installed({.openFileDialog = &picker, .progress = &showAtOnce});
    const ThreeTownTables tables;
    picker.answers.push_back(tables.scratch.path("maps/Файл задавать не нужно"));

    int startDialogs = 0;
    // The person acts once the start dialog runs (a timer of the dialog's own loop), never before
    // the program has shown it.
    const auto pickAndRun = [this] {
        // The checks in this lambda return from the lambda alone, not from the test. That is why
        // the test asks currentTestFailed() after the run.
        DialogWindow* dialog = qttest::shownDialog(*desktop_);
        QVERIFY(dialog);
        QVERIFY(qttest::clickAnswered(dialog, ID_MASS_PROCESSING));
        QVERIFY(qttest::clickAnswered(dialog, ID_PICK_OBJECT));
        QCOMPARE(qttest::shownText(dialog->control(ID_FILE_COUNT)), QStringLiteral("3"));
        qttest::click(dialog->control(ID_RUN));
    };
    const OnShow<DialogWindow> countDialogs([&](DialogWindow&) {
        // Just the first dialog is worked. A second one would still be counted, and the check for
        // 1 at the end would fail.
        if (++startDialogs == 1)
            QTimer::singleShot(0, pickAndRun);
    });
    // Closing the frame acts as a stop here: the table in hand is finished and the report still
    // asks its question before the program ends.
    const OnShow<ProgressWindow> closeFrame([&](ProgressWindow&) { desktop_->shell.frame()->close(); });
    QString report;
    qttest::Person person;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        report = box.text();
        box.button(QMessageBox::No)->click();
    });
    // The run ends by itself; should a check fail first, the frame is closed to end it.
    QTimer windDown;
    QObject::connect(&windDown, &QTimer::timeout, [this] {
        if (!QTest::currentTestFailed())
            return;
        // An open modal window is closed before the frame, and the timer repeats this every 50 ms,
        // so a window that opens later is closed as well.
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
        desktop_->shell.frame()->close();
    });
    windDown.start(50);
    QVERIFY(INITIALSETTINGS());
    desktop_->shell.createFrame();
    const int status = desktop_->shell.run(QUORVEX);
    // After a failed check the run was wound down early, and the comparisons below would only add
    // misleading failures.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(status, 0);
    QVERIFY(person.idle());
    QCOMPARE(report, ONE_TABLE_REPORT);
    QCOMPARE(startDialogs, 1);
    QVERIFY(holdsTownsInWindows(tables.paths[0]));
    QVERIFY(tables.untouched(1));
    QVERIFY(tables.untouched(2));
}

void JobProgressTest::aJobOfOneSmallTableShowsNoWindow()
{
    qttest::createFrame(*desktop_);
    const ThreeTownTables tables;
    resetJobSettings();
    // No progress object is installed in this test, so the desktop's own one with its usual delay
    // is at work.
    jobSettings.fileCount = 1;
    jobSettings.fileList[0] = tables.paths[0];
    int shown = 0;
    const OnShow<ProgressWindow> count([&](ProgressWindow&) { ++shown; });
    qttest::Person person;
    // This report is answered with Ok, whereas the stopped jobs above ask a question that is
    // answered with No.
    person.willAnswer<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    qttest::ProgramThread program([] { RUNJOB(); });
    QVERIFY(program.waitFinished());
    QVERIFY(person.idle());
    QCOMPARE(shown, 0);
    QVERIFY(holdsTownsInWindows(tables.paths[0]));
}

// The engine's side is played here: it tells the progress of the records of a large table.
void JobProgressTest::barMovesWithTablesAndRecordsAtMostTenTimesASecond()
{
    qttest::createFrame(*desktop_);
    JobProgress showAtOnce(desktop_->shell, 0ms);
    int moves = 0;
    int lastValue = -1;
    int maximum = 0;
    const OnShow<ProgressWindow> watch([&](ProgressWindow& window) {
        maximum = window.bar()->maximum();
        // The bar changes on the GUI thread and the handler runs there too, so the plain counters
        // are touched by one thread while the job is running.
        QObject::connect(window.bar(), &QProgressBar::valueChanged, [&](int value) {
            ++moves;
            lastValue = value;
        });
    });
    std::atomic<int> valueAtHalf = -1;
    const auto start = std::chrono::steady_clock::now();
    qttest::ProgramThread engine([&] {
        showAtOnce.tableStarted(1, 2, "/data/a.dbf");
        // 300 steps of at least 4 ms take 1.2 s or more, far more calls than the bar may make
        // moves. They end at record 300 of 600.
        for (std::uint64_t record = 1; record <= 300; ++record) {
            showAtOnce.tableAdvanced(record, 600);
            std::this_thread::sleep_for(4ms);
        }
        // Longer than the tenth of a second between moves, so the last value told has time to
        // reach the bar.
        std::this_thread::sleep_for(250ms);
        // Reads the value on the GUI thread and blocks until that is done; otherwise the second
        // table could move the bar before the reading.
        QMetaObject::invokeMethod(
            qApp, [&] { valueAtHalf = lastValue; }, Qt::BlockingQueuedConnection);
        showAtOnce.tableStarted(2, 2, "/data/b.dbf");
        std::this_thread::sleep_for(250ms);
        showAtOnce.jobEnded();
    });
    QVERIFY(engine.waitFinished());
    // Whole tenths, rounded down. The sleeps alone add up to 1.7 s, which gives 17 tenths and
    // allows at most 19 moves; a slower run allows more.
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                        / 100ms;
    // Still 0 if the window never showed, in which case the checks on the moves would say little.
    QVERIFY(maximum > 0);
    QVERIFY2(moves >= 3, qPrintable(QString::number(moves)));
    QVERIFY2(moves <= tenths + 2, qPrintable(QStringLiteral("%1 moves in %2 tenths").arg(moves).arg(tenths)));
    // Half of the first of two tables: a quarter of the way.
    QCOMPARE(valueAtHalf.load(), maximum / 4);
    QVERIFY(!showAtOnce.window());
}

QTEST_MAIN(JobProgressTest)
#include "JobProgressTest.moc"
