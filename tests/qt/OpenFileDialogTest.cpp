// The open-file dialog: Qt's own file dialog, asked for on the program's thread and worked by a person.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "QtTestSupport.h"
#include "platform/qt/Desktop.h"

using namespace platform::qt;
using qttest::confirm;
using qttest::nameBox;

namespace {

// Not the name of a real file: in folder mode it only fills the name box, so that the dialog can
// be confirmed, and comes back joined to the folder.
const char* const PRESET_NAME = "Файл задавать не нужно";

platform::OpenFileRequest request(const char* title, const char* description, const char* pattern,
                                  const QString& initialFolder, const char* initialName, unsigned flags)
{
    platform::OpenFileRequest request;
    request.title = title;
    request.filterDescription = description;
    request.filterPattern = pattern;
    // The folder travels as bytes in the encoding of file names, whereas the texts are passed on
    // as the UTF-8 of this source.
    request.initialFolder = QFile::encodeName(initialFolder).toStdString();
    request.initialName = initialName;
    request.flags = flags;
    return request;
}

// The requests the picker makes: a folder through a preset name, or an existing table.
platform::OpenFileRequest folderRequest(const QString& initialFolder)
{
    return request("Поиск папки, содержащей dbf файлы", "ПОИСК ПАПКИ", "*.*", initialFolder, PRESET_NAME,
                   platform::PICK_PATHMUSTEXIST);
}

// An empty initial name leaves the name box blank, and the flag demands a file that exists.
platform::OpenFileRequest fileRequest(const QString& initialFolder)
{
    return request("Поиск файла DBF", "Файл dBF", "*.dbf", initialFolder, "", platform::PICK_FILEMUSTEXIST);
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each. A test
// first queues what the person will do with each window, in the order the windows are to appear,
// and only then calls pick(), which does not return until the dialog is done.
class OpenFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folderModeReturnsTheFolderBrowsedToWithThePresetName();
    void folderModeRefusesAFolderThatDoesNotExist();
    void fileModeAcceptsOnlyAnExistingFile();
    void cancelGivesNothingAndKeepsTheCurrentDirectory();

private:
    std::optional<std::string> pick(const platform::OpenFileRequest& request);

    std::unique_ptr<qttest::CurrentDirectoryKept> keptDirectory_;
    std::unique_ptr<QTemporaryDir> tree_;
    std::unique_ptr<Desktop> desktop_;
    QString root_;
};

void OpenFileDialogTest::init()
{
    keptDirectory_ = std::make_unique<qttest::CurrentDirectoryKept>();
    tree_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tree_->isValid());
    // Canonical, because the temporary folder may be reached through a symbolic link and the tests
    // compare with canonical paths.
    root_ = QDir(tree_->path()).canonicalPath();
    QVERIFY(QDir(root_).mkpath(QStringLiteral("maps/old")));
    // The suffix is in capitals while the filter says *.dbf.
    for (const char* name : {"maps/a.DBF", "maps/notes.txt"}) {
        QFile file(root_ + u'/' + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    desktop_ = std::make_unique<Desktop>();
    // The dialog is expected to have this frame as its parent.
    qttest::createFrame(*desktop_);
}

void OpenFileDialogTest::cleanup()
{
    // Taken down in the reverse order of init(), the keeper of the current directory last, since a
    // test may have moved into the tree.
    desktop_.reset();
    tree_.reset();
    keptDirectory_.reset();
}

std::optional<std::string> OpenFileDialogTest::pick(const platform::OpenFileRequest& request)
{
    std::optional<std::string> chosen;
    // The request is made on a second thread, as the program does it. chosen is written there and
    // read here only after that thread has finished, so it needs no lock.
    qttest::ProgramThread program([&] { chosen = platform::openFileDialog().pick(request); });
    program.waitFinished();
    return chosen;
}

void OpenFileDialogTest::folderModeReturnsTheFolderBrowsedToWithThePresetName()
{
    qttest::Person person;
    person.willAnswer<QFileDialog>([this](QFileDialog& dialog) {
        // A failed check in a handler returns from the handler alone, not from the test.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Поиск папки, содержащей dbf файлы"));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
        // The pattern *.* is expected as *, because in a Qt wildcard *.* matches only names with a
        // dot.
        QCOMPARE(dialog.nameFilters(), QStringList(QStringLiteral("ПОИСК ПАПКИ (*)")));
        // The box shows the description without its pattern, although the filter itself carries
        // both.
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText(),
                 QStringLiteral("ПОИСК ПАПКИ"));
        QCOMPARE(dialog.directory().canonicalPath(), root_);
        QCOMPARE(nameBox(dialog)->text(), QString::fromUtf8(PRESET_NAME));
        QCOMPARE(dialog.parentWidget(), desktop_->shell.frame());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        // The person browses into maps/ and confirms the preset name.
        dialog.setDirectory(root_ + QStringLiteral("/maps"));
        confirm(dialog, QString::fromUtf8(PRESET_NAME));
    });
    const auto chosen = pick(folderRequest(root_ + u'/'));
    QVERIFY(person.idle());
    QVERIFY(chosen);
    // No file of this name exists in maps; the path is returned all the same, and the caller gets
    // the folder from it.
    QCOMPARE(QString::fromStdString(*chosen), root_ + QStringLiteral("/maps/") + QString::fromUtf8(PRESET_NAME));
    // An accepted choice also moves the program's current directory to the folder browsed to.
    QCOMPARE(QDir::current().canonicalPath(), root_ + QStringLiteral("/maps"));
}

void OpenFileDialogTest::folderModeRefusesAFolderThatDoesNotExist()
{
    bool stayedOpen = false;
    QString warning;
    qttest::Person person;
    // Relative to the initial folder, so the folder meant is root_/nowhere.
    person.willAnswer<QFileDialog>([](QFileDialog& dialog) { confirm(dialog, QStringLiteral("nowhere/name")); });
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        warning = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    // Meets the dialog again after the warning: refusing a name must leave it open for another
    // try, and here the person gives up.
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    const auto chosen = pick(folderRequest(root_ + u'/'));
    QVERIFY(person.idle());
    QVERIFY(!chosen);
    QVERIFY(stayedOpen);
    // The warning names the folder, not the whole path typed, on its first line.
    QVERIFY(warning.startsWith(root_ + QStringLiteral("/nowhere\n")));
}

void OpenFileDialogTest::fileModeAcceptsOnlyAnExistingFile()
{
    bool stayedOpen = false;
    qttest::Person person;
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Поиск файла DBF"));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog.nameFilters(), QStringList(QStringLiteral("Файл dBF (*.dbf)")));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText(),
                 QStringLiteral("Файл dBF"));
        QCOMPARE(nameBox(dialog)->text(), QString());
        // The first try names a file that is not there; the warning and the second try follow
        // below.
        confirm(dialog, QStringLiteral("missing.dbf"));
    });
    QString warning;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        warning = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        stayedOpen = dialog.isVisible();
        // Accepting the second name shows that a refusal does not spoil the dialog.
        confirm(dialog, QStringLiteral("a.DBF"));
    });
    const auto chosen = pick(fileRequest(root_ + QStringLiteral("/maps/")));
    QVERIFY(person.idle());
    QVERIFY(stayedOpen);
    // Here the warning starts with the name as typed, where folder mode gives the absolute folder.
    QVERIFY(warning.startsWith(QStringLiteral("missing.dbf\n")));
    QVERIFY(chosen);
    QCOMPARE(QString::fromStdString(*chosen), root_ + QStringLiteral("/maps/a.DBF"));
}

void OpenFileDialogTest::cancelGivesNothingAndKeepsTheCurrentDirectory()
{
    const QString before = QDir::currentPath();
    qttest::Person person;
    // Browsing elsewhere before Esc makes the last check count: a dialog that changed the
    // directory while browsing would be noticed.
    person.willAnswer<QFileDialog>([this](QFileDialog& dialog) {
        dialog.setDirectory(root_ + QStringLiteral("/maps/old"));
        QTest::keyClick(nameBox(dialog), Qt::Key_Escape);
    });
    QVERIFY(!pick(fileRequest(root_ + u'/')));
    QVERIFY(person.idle());
    QCOMPARE(QDir::currentPath(), before);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a .cpp file.
QTEST_MAIN(OpenFileDialogTest)
#include "OpenFileDialogTest.moc"
