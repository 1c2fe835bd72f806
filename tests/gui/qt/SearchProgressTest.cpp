// The listing of a picked folder on the real Qt desktop: the real picker, real trees, the
// progress window that shows the tables found and that Esc stops, and the keys pressed meanwhile.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <memory>

#include "QtTestSupport.h"
#include "gui/ProgressTexts.h"
#include "gui/qt/Desktop.h"
#include "job/JobSettings.h"
#include "job/StartDialog.h"

using namespace platform::qt;
using namespace std::chrono_literals;
using qttest::confirm;
using qttest::OnShow;
using qttest::press;
using qttest::shownText;
using qttest::touch;

namespace {

// Whether any file dialog is still on the screen.
bool pickerShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return qobject_cast<const QFileDialog*>(window) && window->isVisible();
    });
}

}  // namespace

class SearchProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countsAreGroupedByThinSpaces();
    void theListingShowsItsCountWithThePickerGoneAndEscThereStopsIt();
    void escInTheStartDialogStopsTheListingAndOtherKeysWaitForIt();
    void aListingRunToItsEndLeavesTheDialogTakingTheKeyboard();

private:
    // Picks the folder Big/ through the real picker, as a person types its name.
    void pickBig(qttest::Person& person);
    // The start dialog comes up, the person picks the mass mode and presses the object button.
    void pickAndWait(const std::function<void()>& checks);

    std::unique_ptr<qttest::DesktopInFolder> scene_;
    Desktop* desktop_ = nullptr;
    std::unique_ptr<JobProgress> progress_;
    std::unique_ptr<platform::InstalledServices> installed_;
    DialogWindow* dialog_ = nullptr;
    QString root_;
};

void SearchProgressTest::init()
{
    scene_ = std::make_unique<qttest::DesktopInFolder>();
    root_ = scene_->root();
    QVERIFY(!root_.isEmpty());
    desktop_ = &scene_->desktop();
    // The search's window comes up as the listing begins.
    progress_ = std::make_unique<JobProgress>(desktop_->shell, 500ms, 0ms);
    installed_ = std::make_unique<platform::InstalledServices>(platform::Services{.progress = progress_.get()});
    desktop_->dialog.onEscapeWhileBusy([this] { progress_->stopSearch(); });
    QVERIFY(QDir(root_).mkpath(QStringLiteral("Big/deeper")));
    for (int i = 0; i < 300; ++i)
        QVERIFY(touch(root_ + (i % 2 ? QStringLiteral("/Big/t%1.dbf") : QStringLiteral("/Big/deeper/T%1.DBF")).arg(i)));
    resetJobSettings();
}

void SearchProgressTest::cleanup()
{
    dialog_ = nullptr;
    installed_.reset();
    progress_.reset();
    desktop_ = nullptr;
    scene_.reset();
}

void SearchProgressTest::pickBig(qttest::Person& person)
{
    person.willAnswer<QFileDialog>([](QFileDialog& picker) { confirm(picker, QStringLiteral("Big")); });
}

void SearchProgressTest::pickAndWait(const std::function<void()>& checks)
{
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));
    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));
    checks();
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
    QCOMPARE(status, 1);
}

void SearchProgressTest::countsAreGroupedByThinSpaces()
{
    using platform::progress_window::searchText;
    const QString thin = QStringLiteral("\u2009");
    const struct {
        int found;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Поиск таблиц: 0")},
        {999, QStringLiteral("Поиск таблиц: 999")},
        {1000, QStringLiteral("Поиск таблиц: 1") + thin + QStringLiteral("000")},
        {1234, QStringLiteral("Поиск таблиц: 1") + thin + QStringLiteral("234")},
        {123456, QStringLiteral("Поиск таблиц: 123") + thin + QStringLiteral("456")},
        {1234567, QStringLiteral("Поиск таблиц: 1") + thin + QStringLiteral("234") + thin + QStringLiteral("567")},
    };
    for (const auto& c : cases)
        QCOMPARE(QString::fromStdString(searchText(c.found)), c.text);
}

void SearchProgressTest::theListingShowsItsCountWithThePickerGoneAndEscThereStopsIt()
{
    qttest::Person person;
    pickBig(person);
    QString shownCount;
    bool pickerStillShown = true;
    bool busy = false;
    const OnShow<ProgressWindow> stop([&](ProgressWindow& window) {
        shownCount = window.countText();
        pickerStillShown = pickerShown();
        busy = window.bar()->minimum() == 0 && window.bar()->maximum() == 0;
        press(&window, Qt::Key_Escape);
    });
    pickAndWait([&] {
        QVERIFY(person.idle());
        QCOMPARE(shownCount, QStringLiteral("Поиск таблиц: 0"));
        QVERIFY(!pickerStillShown);
        QVERIFY(busy);
        // Stopped: no warning, an empty list, the folder shown with its count of 0.
        QVERIFY(!progress_->window());
        QCOMPARE(shownText(dialog_->control(ID_PATH)), root_ + QStringLiteral("/Big/"));
        QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("0"));
        QCOMPARE(jobSettings.fileCount, 0);
        QVERIFY(!progress_->stopRequested());
    });
}

void SearchProgressTest::escInTheStartDialogStopsTheListingAndOtherKeysWaitForIt()
{
    qttest::Person person;
    pickBig(person);
    QWidget* focusedThen = nullptr;
    const OnShow<ProgressWindow> keys([&](ProgressWindow&) {
        // Keys the person typed into the start dialog while its tables are listed.
        focusedThen = dialog_->focusWidget();
        press(dialog_, Qt::Key_Tab);
        press(dialog_, Qt::Key_Escape);
    });
    pickAndWait([&] {
        QVERIFY(person.idle());
        QVERIFY(focusedThen);
        QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("0"));
        QCOMPARE(jobSettings.fileCount, 0);
        // The Tab reached the dialog once it took input again; Esc did not end it.
        QVERIFY(qttest::spinUntil([&] { return dialog_->focusWidget() != focusedThen; }));
        QVERIFY(dialog_->isVisible());
    });
}

void SearchProgressTest::aListingRunToItsEndLeavesTheDialogTakingTheKeyboard()
{
    qttest::Person person;
    pickBig(person);
    int windows = 0;
    const OnShow<ProgressWindow> count([&](ProgressWindow&) { ++windows; });
    pickAndWait([&] {
        QVERIFY(person.idle());
        QCOMPARE(windows, 1);
        QVERIFY(!progress_->window());
        QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("300"));
        QCOMPARE(jobSettings.fileCount, 300);
        QVERIFY(dialog_->isActiveWindow());
    });
}

QTEST_MAIN(SearchProgressTest)
#include "SearchProgressTest.moc"
