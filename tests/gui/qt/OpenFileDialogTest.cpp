// The open-file dialog: Qt's own file dialog, asked for on the program's thread and worked by a person.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "QtTestSupport.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using qttest::confirm;
using qttest::nameBox;

namespace {

// Tests the file dialog by working its widgets: each test queues steps on a Person, one per window
// expected, and then calls pick(), which runs the service on a program thread and returns the
// chosen path or nothing. The steps run in the order they were queued, so a refused name takes
// three: the dialog, the warning, and the dialog again. The requests come in two kinds, a folder
// found through a preset file name and an existing table. A successful pick also moves the
// process's current directory, which is why init keeps the old one and cleanup restores it.
const char* const PRESET_NAME = "Файл задавать не нужно";

platform::OpenFileRequest request(const char* title, const char* description, const char* pattern,
                                  const QString& initialFolder, const char* initialName, unsigned flags)
{
    platform::OpenFileRequest request;
    request.title = title;
    request.filterDescription = description;
    request.filterPattern = pattern;
    // The folder goes over in the file system's encoding, while the texts are passed on as the
    // UTF-8 bytes of the literals.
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

platform::OpenFileRequest fileRequest(const QString& initialFolder)
{
    return request("Поиск файла DBF", "Файл dBF", "*.dbf", initialFolder, "", platform::PICK_FILEMUSTEXIST);
}

// A text a person reads is Russian: no word in Latin letters but the program's own "dBF". A
// menu entry's shortcut (after the tab) names keys as they are labelled.
bool readsRussian(QString text)
{
    // For "&Копировать\tCtrl+C" this leaves "Копировать", so the Latin key names are not judged.
    text = text.section(u'\t', 0, 0).remove(u'&');
    // Two letters or more make a word, so a single Latin letter passes. "Файл dBF" passes through
    // the exception below, and "Open" fails.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const QRegularExpressionMatch& word : latinWord.globalMatch(text)) {
        if (word.captured().compare(QStringLiteral("dbf"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Every label, button, tooltip, menu entry and column header of the dialog, and the type, size
// and date the detail view shows for each entry of the folder.
QStringList wordsShown(QFileDialog& dialog)
{
    QStringList words;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        words << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        words << button->text() << button->toolTip() << button->accessibleName();
    for (const QAction* action : dialog.findChildren<QAction*>())
        words << action->text() << action->toolTip();
    // The view is looked up by the object name Qt gives it inside its own dialog, so this works
    // with the widget dialog and not with a native one.
    const auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    for (const QAction* action : details->header()->actions())
        words << action->text();
    const QAbstractItemModel* model = details->model();
    for (int column = 0; column < model->columnCount(); ++column)
        words << model->headerData(column, Qt::Horizontal).toString();
    // Only rows the model has already loaded are counted, so the caller must wait for the folder
    // to fill before calling this.
    const QModelIndex folder = details->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
        // Column 0 holds the file names, which are data and may well be Latin, as "old" is; the
        // check starts at the column after it.
        for (int column = 1; column < model->columnCount(); ++column)
            words << model->index(row, column, folder).data().toString();
    }
    // The menu of the file-name box, made as a right click makes it.
    const std::unique_ptr<QMenu> menu(nameBox(dialog)->createStandardContextMenu());
    for (const QAction* action : menu->actions())
        words << action->text();
    // Many widgets have no text or tooltip. QString() equals any empty string, so null and empty
    // ones both go.
    words.removeAll(QString());
    return words;
}

}  // namespace

class OpenFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folderModeReturnsTheFolderBrowsedToWithThePresetName();
    void folderModeRefusesAFolderThatDoesNotExist();
    void folderModeTakesAFolderTypedOrSelected_data();
    void folderModeTakesAFolderTypedOrSelected();
    void everyWordShownIsRussianAndEveryColumnWideEnough();
    void fileModeAcceptsOnlyAnExistingFile();
    void cancelGivesNothingAndKeepsTheCurrentDirectory();
    void nextPickOpensWhereTheLastOneWasMade();

private:
    std::optional<std::string> pick(const platform::OpenFileRequest& request);

    std::unique_ptr<qttest::CurrentDirectoryKept> keptDirectory_;
    std::unique_ptr<QTemporaryDir> tree_;
    std::unique_ptr<Desktop> desktop_;
    QString root_;
};

void OpenFileDialogTest::init()
{
    // Comes first, before any pick can move the current directory.
    keptDirectory_ = std::make_unique<qttest::CurrentDirectoryKept>();
    tree_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tree_->isValid());
    root_ = QDir(tree_->path()).canonicalPath();
    QVERIFY(QDir(root_).mkpath(QStringLiteral("maps/old")));
    // The file dialog loads folders from disk, so the files must exist before a test opens it. The
    // upper-case extension also shows that the "*.dbf" filter ignores case.
    for (const char* name : {"maps/a.DBF", "maps/notes.txt"}) {
        QFile file(root_ + u'/' + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    desktop_ = std::make_unique<Desktop>();
    qttest::createFrame(*desktop_);
}

void OpenFileDialogTest::cleanup()
{
    desktop_.reset();
    tree_.reset();
    keptDirectory_.reset();
}

// Blocks until the dialog is closed, so the Person's steps must be queued before the call. The
// path is written on the program's thread and read here after waitFinished. An empty result means
// the dialog was cancelled.
std::optional<std::string> OpenFileDialogTest::pick(const platform::OpenFileRequest& request)
{
    std::optional<std::string> chosen;
    qttest::ProgramThread program([&] { chosen = platform::openFileDialog().pick(request); });
    program.waitFinished();
    return chosen;
}

void OpenFileDialogTest::folderModeReturnsTheFolderBrowsedToWithThePresetName()
{
    qttest::Person person;
    person.willAnswer<QFileDialog>([this](QFileDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Поиск папки, содержащей dbf файлы"));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
        // The request said "*.*", but the dialog must get "*": Qt takes the dot literally, and
        // "*.*" would hide names that have none.
        QCOMPARE(dialog.nameFilters(), QStringList(QStringLiteral("ПОИСК ПАПКИ (*)")));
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
    QCOMPARE(QString::fromStdString(*chosen), root_ + QStringLiteral("/maps/") + QString::fromUtf8(PRESET_NAME));
    // The pick must leave the current directory in the folder that was chosen, not in the one the
    // dialog opened in.
    QCOMPARE(QDir::current().canonicalPath(), root_ + QStringLiteral("/maps"));
}

void OpenFileDialogTest::folderModeRefusesAFolderThatDoesNotExist()
{
    // Set inside the steps and checked in the test body, because a failed QVERIFY in a lambda
    // leaves the lambda and not the test.
    bool stayedOpen = false;
    QString warning;
    qttest::Person person;
    // In "nowhere/name" the last part is taken as the file name and may be missing; "nowhere" is
    // the folder, and it is refused because it does not exist.
    person.willAnswer<QFileDialog>([](QFileDialog& dialog) { confirm(dialog, QStringLiteral("nowhere/name")); });
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        warning = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    // The same dialog must still be up after the warning. It is rejected here so that pick() can
    // return.
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    const auto chosen = pick(folderRequest(root_ + u'/'));
    QVERIFY(person.idle());
    QVERIFY(!chosen);
    QVERIFY(stayedOpen);
    QVERIFY(warning.startsWith(root_ + QStringLiteral("/nowhere\n")));
}

void OpenFileDialogTest::folderModeTakesAFolderTypedOrSelected_data()
{
    QTest::addColumn<QString>("typed");   // typed and Enter; empty: "maps" selected and Open pressed
    QTest::addColumn<QString>("folder");  // the folder picked, under the tree
    // The data function runs before init makes the tree for the row, so root_ is not known yet; %1
    // holds its place until the test fills it in. Without a closing slash, "old" could be read as
    // a file name, but as an existing folder it must be taken as one.
    QTest::newRow("full path typed") << QStringLiteral("%1/maps/old") << QStringLiteral("maps/old");
    QTest::newRow("path from here typed") << QStringLiteral("maps/old/") << QStringLiteral("maps/old");
    QTest::newRow("folder selected, Open") << QString() << QStringLiteral("maps");
}

void OpenFileDialogTest::folderModeTakesAFolderTypedOrSelected()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    qttest::Person person;
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        if (!typed.isEmpty()) {
            confirm(dialog, typed.contains(u'%') ? typed.arg(root_) : typed);
            return;
        }
        auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QModelIndex maps;
        // Qt's file model loads a folder in the background, so the row for "maps" may not be there
        // when the dialog opens.
        QVERIFY(qttest::spinUntil([&] {
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                if (list->model()->index(row, 0, list->rootIndex()).data().toString() == u"maps")
                    maps = list->model()->index(row, 0, list->rootIndex());
            }
            return maps.isValid();
        }));
        // Item views take mouse events on their viewport, and visualRect is in its coordinates.
        // One click selects the folder without going into it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(maps).center());
        QPushButton* open = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        QVERIFY(open->isEnabled());
        open->click();
    });
    const auto chosen = pick(folderRequest(root_ + u'/'));
    QVERIFY(person.idle());
    QVERIFY(chosen);
    // Whatever was typed or selected, the answer has the same form: the folder, a slash and the
    // preset name, so the caller has one case to handle.
    QCOMPARE(QString::fromStdString(*chosen), root_ + u'/' + folder + u'/' + QString::fromUtf8(PRESET_NAME));
    QCOMPARE(QDir::current().canonicalPath(), root_ + u'/' + folder);
}

void OpenFileDialogTest::everyWordShownIsRussianAndEveryColumnWideEnough()
{
    QFile table(root_ + QStringLiteral("/maps/a.DBF"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    // init left the table empty. With 370 bytes in it, the size column has to show "370 байт",
    // which proves that the unit is translated.
    QCOMPARE(table.write(QByteArray(370, ' ')), 370);
    table.close();
    qttest::Person person;
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setViewMode(QFileDialog::Detail);
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        const QAbstractItemModel* model = details->model();
        // notes.txt is hidden by the "*.dbf" filter, which leaves two rows. The texts are read
        // after this wait, since the type, size and date come from loaded rows.
        QVERIFY(qttest::spinUntil([&] { return model->rowCount(details->rootIndex()) == 2; }));  // old/ and a.DBF
        const QStringList words = wordsShown(dialog);
        for (const QString& word : words)
            QVERIFY2(readsRussian(word), qPrintable(word));
        // The check above would also pass if a text were missing, so these must be present word
        // for word. The list keeps its mnemonic marks, hence "&Открыть".
        for (const char* word : {"Папка:", "&Имя файла:", "Тип файлов:", "&Открыть", "Отмена", "Назад", "Вперёд", "Имя",
                                 "Размер", "Тип", "Изменён", "Папка", "Файл DBF", "370 байт"})
            QVERIFY2(words.contains(QString::fromUtf8(word)), word);

        QHeaderView* header = details->header();
        const auto wideEnough = [&] {
            for (int column = 0; column < header->count(); ++column) {
                // Each column must hold both its header and its widest cell. The cast is needed
                // because QTreeView makes sizeHintForColumn protected while its base class has it
                // public; the call is virtual and still reaches the tree's own version.
                if (header->sectionSize(column)
                    < std::max(header->sectionSizeHint(column),
                               static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column)))
                    return false;
            }
            return true;
        };
        // Waited for and not checked once, as the widths may settle only after the rows are in.
        QVERIFY(qttest::spinUntil(wideEnough));
        dialog.reject();
    });
    QVERIFY(!pick(fileRequest(root_ + QStringLiteral("/maps/"))));
    QVERIFY(person.idle());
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
        // The name is looked for in maps/, where the dialog opened, and is not there; a file
        // dialog in this mode must not return it.
        confirm(dialog, QStringLiteral("missing.dbf"));
    });
    QString warning;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        warning = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    // The second try is made in the dialog that stayed open. "a.DBF" is typed without a folder,
    // and the result must be its full path.
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        stayedOpen = dialog.isVisible();
        confirm(dialog, QStringLiteral("a.DBF"));
    });
    const auto chosen = pick(fileRequest(root_ + QStringLiteral("/maps/")));
    QVERIFY(person.idle());
    QVERIFY(stayedOpen);
    QCOMPARE(warning, QStringLiteral("missing.dbf\nФайл не найден.\nПроверьте правильность имени файла."));
    QVERIFY(chosen);
    QCOMPARE(QString::fromStdString(*chosen), root_ + QStringLiteral("/maps/a.DBF"));
}

void OpenFileDialogTest::cancelGivesNothingAndKeepsTheCurrentDirectory()
{
    const QString before = QDir::currentPath();
    qttest::Person person;
    person.willAnswer<QFileDialog>([this](QFileDialog& dialog) {
        // Browsing moves the dialog alone. Escape then drops the pick, so the process must stay in
        // the directory it had before.
        dialog.setDirectory(root_ + QStringLiteral("/maps/old"));
        QTest::keyClick(nameBox(dialog), Qt::Key_Escape);
    });
    QVERIFY(!pick(fileRequest(root_ + u'/')));
    QVERIFY(person.idle());
    QCOMPARE(QDir::currentPath(), before);
}

void OpenFileDialogTest::nextPickOpensWhereTheLastOneWasMade()
{
    QString opensIn;
    qttest::Person person;
    // The first pick takes maps/ as its folder, which gives the second one a last place to return
    // to.
    person.willAnswer<QFileDialog>([](QFileDialog& dialog) { confirm(dialog, QStringLiteral("maps")); });
    person.willAnswer<QFileDialog>([&](QFileDialog& dialog) {
        opensIn = dialog.directory().canonicalPath();
        dialog.reject();
    });
    QVERIFY(pick(folderRequest(root_ + u'/')));
    // A search leaves the current directory deeper in the tree; the request names it.
    QDir::setCurrent(root_ + QStringLiteral("/maps/old"));
    QVERIFY(!pick(fileRequest(root_ + QStringLiteral("/maps/old/"))));
    QVERIFY(person.idle());
    // The current directory and the request both said maps/old, yet the dialog must open in maps,
    // where the person made the last pick.
    QCOMPARE(opensIn, root_ + QStringLiteral("/maps"));
}

QTEST_MAIN(OpenFileDialogTest)
#include "OpenFileDialogTest.moc"
