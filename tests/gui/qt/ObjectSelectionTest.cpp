// S_BUTTON_FIND on the real Qt dialog: the person picks a file or a folder (scripted picks), the
// tree is real, and the dialog shows what the pick became.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "job/JobSettings.h"
#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using qttest::click;
using qttest::press;
using qttest::shownText;
using qttest::touch;

namespace {

// Works the start dialog's object button with scripted picks over files made in a fresh folder,
// then compares the path and count on screen with what jobSettings holds once the dialog has
// ended. Each test lays out its tree and queues its picks before pressing the button, since the
// press uses them up. The dialog, the picker's record of requests and the global jobSettings are
// the three places where a result is checked. init() and cleanup() rebuild and drop the desktop
// around every test, so nothing carries over.
const QString PRESET_NAME = QStringLiteral("Файл задавать не нужно");

// Gives the path in the file system's encoding, the form in which picks, requests and listed files
// are compared.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

class ObjectSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onePickedFileIsTheWholeList();
    void pickedFolderListsItsTreeAndACancelledPickKeepsIt();
    void treeOverTheBoundGivesTheWarningAndAnEmptyList_data();
    void treeOverTheBoundGivesTheWarningAndAnEmptyList();

private:

    std::unique_ptr<qttest::DesktopInFolder> scene_;
    // Points into scene_, which owns the desktop, so it is valid only while scene_ is set.
    Desktop* desktop_ = nullptr;
    ScriptedOpenFileDialog picker_;
    // Optional so that cleanup() can end the installation while picker_, which it points to, still
    // lives.
    std::optional<platform::InstalledServices> picking_;
    DialogWindow* dialog_ = nullptr;
    QString root_;
};

// Qt Test calls this before each test and each data row; a QVERIFY failing here keeps that test
// from running.
void ObjectSelectionTest::init()
{
    scene_ = std::make_unique<qttest::DesktopInFolder>();
    root_ = scene_->root();
    QVERIFY(!root_.isEmpty());
    desktop_ = &scene_->desktop();
    picking_.emplace(platform::Services{.openFileDialog = &picker_});
    // The picker is a member that outlives a single test, so leftover answers or requests would
    // shift the next test's indexes.
    picker_.answers.clear();
    picker_.requests.clear();
    resetJobSettings();
}

// Undoes init() in reverse: the services go before the scene, and the plain pointers are nulled so
// that no test meets a stale one.
void ObjectSelectionTest::cleanup()
{
    dialog_ = nullptr;
    picking_.reset();
    desktop_ = nullptr;
    scene_.reset();
}

void ObjectSelectionTest::onePickedFileIsTheWholeList()
{
    QVERIFY(QDir(root_).mkpath(QStringLiteral("Data")));
    const QString table = root_ + QStringLiteral("/Data/a.DBF");
    QVERIFY(touch(table));
    picker_.answers.push_back(local(table));

    // Starts at -1 so that a status never written cannot pass for 0.
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));
    QCOMPARE(shownText(dialog_->control(ID_PATH)), table);
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("1"));
    click(dialog_->control(ID_RUN));
    QVERIFY(program->waitFinished());

    QCOMPARE(status, 0);
    QCOMPARE(jobSettings.fileCount, 1);
    QCOMPARE(jobSettings.fileList[0], local(table));
    QCOMPARE(picker_.requests.size(), std::size_t(1));
    QCOMPARE(picker_.requests[0].title, std::string("Поиск файла DBF"));
    QCOMPARE(picker_.requests[0].flags, platform::PICK_FILEMUSTEXIST);
    QCOMPARE(picker_.requests[0].initialFolder, local(root_ + u'/'));
}

void ObjectSelectionTest::pickedFolderListsItsTreeAndACancelledPickKeepsIt()
{
    QVERIFY(QDir(root_).mkpath(QStringLiteral("Data/old")));
    // Two of the three names count: the extension matches in either case and in subfolders, while
    // notes.txt is left out.
    for (const char* name : {"Data/x.dbf", "Data/old/Y.DBF", "Data/notes.txt"})
        QVERIFY(touch(root_ + u'/' + QString::fromUtf8(name)));
    // No file has this name; the dialog drops it and keeps the folder part, "/Data/".
    picker_.answers.push_back(local(root_ + QStringLiteral("/Data/") + PRESET_NAME));
    picker_.answers.push_back(std::nullopt);

    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));
    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));
    QCOMPARE(shownText(dialog_->control(ID_PATH)), root_ + QStringLiteral("/Data/"));
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("2"));

    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));  // the person cancels this time
    QCOMPARE(shownText(dialog_->control(ID_PATH)), root_ + QStringLiteral("/Data/"));
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("2"));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());

    QCOMPARE(jobSettings.fileCount, 2);
    // Taking two entries relies on the fileCount check above. They are sorted because the order of
    // the tree walk is not part of the test; "old/Y.DBF" sorts before "x.dbf".
    std::vector<std::string> listed(jobSettings.fileList.begin(), jobSettings.fileList.begin() + 2);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (std::vector<std::string>{local(root_ + QStringLiteral("/Data/old/Y.DBF")),
                                               local(root_ + QStringLiteral("/Data/x.dbf"))}));
    QCOMPARE(picker_.requests.size(), std::size_t(2));
    QCOMPARE(picker_.requests[0].title, std::string("Поиск папки, содержащей dbf файлы"));
    QCOMPARE(picker_.requests[0].initialName, local(PRESET_NAME));
    // Only the path must exist here, as the preset name is not a real file; picking a single file
    // asks for PICK_FILEMUSTEXIST instead.
    QCOMPARE(picker_.requests[0].flags, platform::PICK_PATHMUSTEXIST);
    // The second request opens in the folder picked first.
    QCOMPARE(picker_.requests[1].initialFolder, local(root_ + QStringLiteral("/Data/")));
}

// The bound itself is still allowed: 2000 tables are all listed, while 2001 give 0, not a list cut
// at 2000.
void ObjectSelectionTest::treeOverTheBoundGivesTheWarningAndAnEmptyList_data()
{
    QTest::addColumn<int>("tables");
    QTest::addColumn<QString>("count");
    QTest::newRow("exactly the bound") << FILE_LIST_BOUND << QStringLiteral("2000");
    QTest::newRow("one over the bound") << FILE_LIST_BOUND + 1 << QStringLiteral("0");
}

void ObjectSelectionTest::treeOverTheBoundGivesTheWarningAndAnEmptyList()
{
    QFETCH(int, tables);
    QFETCH(QString, count);
    const bool over = tables > FILE_LIST_BOUND;
    QVERIFY(QDir(root_).mkpath(QStringLiteral("Big/deeper")));
    // Odd numbers go to Big and even ones to Big/deeper, so 2001 tables split into 1000 and 1001.
    // Neither folder passes the bound alone; only a count over the whole tree does.
    for (int i = 0; i < tables; ++i)
        QVERIFY(touch(root_ + (i % 2 ? QStringLiteral("/Big/t%1.dbf") : QStringLiteral("/Big/deeper/T%1.DBF")).arg(i)));
    picker_.answers.push_back(local(root_ + QStringLiteral("/Big/") + PRESET_NAME));

    // Never shown: it keeps a copy of the warning's title, text and icon for the checks made after
    // the real box has closed.
    QMessageBox seen;
    qttest::Person person;
    if (over) {
        person.willAnswer<QMessageBox>([&](QMessageBox& box) {
            seen.setWindowTitle(box.windowTitle());
            seen.setText(box.text());
            seen.setIcon(box.icon());
            box.button(QMessageBox::Ok)->click();
        });
    }
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));
    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));
    QVERIFY(person.idle());
    QCOMPARE(shownText(dialog_->control(ID_PATH)), root_ + QStringLiteral("/Big/"));
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), count);
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());

    // Over the bound the folder stays on show, yet the settings hold no files.
    QCOMPARE(jobSettings.fileCount, over ? 0 : FILE_LIST_BOUND);
    if (over) {
        QCOMPARE(seen.windowTitle(), QStringLiteral("Quorvex"));
        QCOMPARE(seen.text(), QStringLiteral("Формирование списка файлов для конвертации завершено аварийно\n"
                                             "В папке больше 2000 таблиц: выберите папку, в которой их меньше, "
                                             "или воспользуйтесь quorvex-cli"));
        QCOMPARE(seen.icon(), QMessageBox::Warning);
    }
}

// Supplies main() with a QApplication; the moc output is included below because the Q_OBJECT class
// lives in a .cpp file.
QTEST_MAIN(ObjectSelectionTest)
#include "ObjectSelectionTest.moc"
