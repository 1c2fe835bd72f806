// One whole mass job through the desktop program as main() runs it: the real shell, dialog,
// file dialog and message boxes, worked by a person; a real tree, a real work log and a stand-in
// text editor.
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <vector>
#include <sys/stat.h>

#include "FileBytes.h"
#include "job/Quorvex.h"
#include "QtTestSupport.h"
#include "ScopedState.h"
#include "StandInEditor.h"
#include "job/StartDialog.h"
#include "TempFolder.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using qttest::click;
using qttest::confirm;
using qttest::shownText;

namespace fs = std::filesystem;

namespace {

// Town names in CP866 and in CP1251.
const char* const MOSCOW_866 = "\x8C\xAE\xE1\xAA\xA2\xA0";
const char* const MOSCOW_1251 = "\xCC\xEE\xF1\xEA\xE2\xE0";
const char* const PETERSBURG_866 = "\x91\xA0\xAD\xAA\xE2-\x8F\xA5\xE2\xA5\xE0\xA1\xE3\xE0\xA3";
const char* const PETERSBURG_1251 = "\xD1\xE0\xED\xEA\xF2-\xCF\xE5\xF2\xE5\xF0\xE1\xF3\xF0\xE3";

// A town table with its names in the code page given: a name, a number and a date per record.
std::vector<RecordValues> towns(const char* moscow, const char* petersburg)
{
    return {{{moscow, "12655050", "11470101"}}, {{petersburg, " 5601911", "17030527"}}};
}

// The table as a DOS program writes it.
TableLayout townsInDos()
{
    TableLayout table;
    table.fields = {{"TOWN", 'C', 16}, {"PEOPLE", 'N', 8}, {"FOUNDED", 'D', 8}};
    table.rows = towns(MOSCOW_866, PETERSBURG_866);
    return table;
}

QByteArray bytesOf(const std::string& path) { return QByteArray::fromStdString(fileBytes(path)); }

// The start dialog while it is up and takes input, or null.
DialogWindow* startDialogUp()
{
    auto* dialog = qobject_cast<DialogWindow*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->takingInput() ? dialog : nullptr;
}

// Waits for a start dialog other than the one given.
DialogWindow* nextStartDialog(const QPointer<DialogWindow>& previous = nullptr)
{
    DialogWindow* shown = nullptr;
    qttest::spinUntil([&] {
        shown = startDialogUp();
        return shown && shown != previous;
    });
    return shown;
}

// The control of the dialog that shows the text, as a person finds it; null when none does.
QWidget* showing(const DialogWindow* dialog, const char* text)
{
    for (int i = 0; i < dialog->controlCount(); ++i) {
        if (shownText(dialog->widget(i)) == QString::fromUtf8(text))
            return dialog->widget(i);
    }
    return nullptr;
}

bool selected(const DialogWindow* dialog, const char* text)
{
    const auto* radio = qobject_cast<const QRadioButton*>(showing(dialog, text));
    return radio && radio->isChecked();
}

// Clicks the control that shows the text and, when the program has a callback for it, waits
// until the program has answered the click.
bool clickShowing(DialogWindow* dialog, const char* text)
{
    QWidget* control = showing(dialog, text);
    if (!control)
        return false;
    click(control);
    return !dialog->isVisible() || qttest::waitForInput(dialog);
}

QMainWindow* frameWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(window))
            return frame;
    }
    return nullptr;
}

// Runs the desktop program as main() does while the script works it from the GUI thread; the
// program's exit status. Should the script fail a check, or the job not come to its end in a
// long while (the script may be held under a modal window nobody answers), the program is wound
// down: every modal window that is up is closed, and the frame, so that the program's thread
// comes to its end and is joined.
int runDesktopWorkedBy(const std::function<void()>& script)
{
    bool scriptEnded = false;
    bool windingDown = false;
    const QDeadlineTimer patience(180000);
    // From a timer event, not a queued call: the script spins the event loop, and a queued call
    // that spins it can starve what the program's thread had queued just before.
    QTimer starter;
    starter.setSingleShot(true);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        script();
        scriptEnded = true;
    });
    starter.start(0);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!windingDown) {
            if (patience.hasExpired())
                QTest::qFail("the job did not come to its end", __FILE__, __LINE__);
            else if (!scriptEnded || !QTest::currentTestFailed())
                return;
            windingDown = true;
        }
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
        if (QMainWindow* frame = frameWindow())
            frame->close();
    });
    closer.start(10);
    return runDesktop(INITIALSETTINGS, QUORVEX);
}

// What the person saw of a message box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool yesIsDefault = false;
};

}  // namespace

class MassJobTest : public QObject {
    Q_OBJECT

private slots:
    void folderJobWithAReadOnlyTableReportsErrorsShowsTheLogAndComesBack();
};

void MassJobTest::folderJobWithAReadOnlyTableReportsErrorsShowsTheLogAndComesBack()
{
    const TempFolder scratch;
    const std::string root = scratch.path();
    const fs::path home = scratch.path("home");
    const fs::path bin = scratch.path("bin");
    const fs::path editorRecord = scratch.path("editor-record");
    for (const fs::path& folder : {home, bin, fs::path(scratch.path("maps/old"))})
        fs::create_directories(folder);
    installEditor(bin / "gedit", editorRecord, 0);
    const std::string converted = scratch.write("maps/a.dbf", townsInDos());
    const std::string readOnly = scratch.write("maps/old/B.DBF", townsInDos());
    QCOMPARE(::chmod(readOnly.c_str(), 0444), 0);
    const QByteArray readOnlyBefore = bytesOf(readOnly);
    const std::string log = (home / "__Quorvex.txt").string();
    const std::string expectedLog = "======= Число отконвертированных файлов:1\r\n \r\n" + converted + "\r\n \r\n"
                                    + "======= Число файлов не нуждающихся в конвертации:0\r\n \r\n"
                                    + "======= Число файлов, которые невозможно отконвертировать:1\r\n \r\n" + readOnly
                                    + "\r\n    (файл только для чтения)\r\n \r\n";

    const ScopedEnvironment homeVariable("HOME", home.string());
    const ScopedEnvironment pathVariable("PATH", bin.string());
    const CurrentDirectoryGuard inScratch(root);

    qttest::Person person;
    QString pickerTitle;
    person.willAnswer<QFileDialog>([&](QFileDialog& picker) {
        pickerTitle = picker.windowTitle();
        confirm(picker, QStringLiteral("maps"));  // the folder typed
    });
    SeenBox report;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        report = {box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                  box.defaultButton() == box.button(QMessageBox::Yes)};
        box.button(QMessageBox::Yes)->click();
    });
    QString nextPickOpensIn;
    person.willAnswer<QFileDialog>([&](QFileDialog& picker) {
        nextPickOpensIn = picker.directory().absolutePath();
        picker.reject();
    });

    const int status = runDesktopWorkedBy([&] {
        DialogWindow* dialog = nextStartDialog();
        QVERIFY(dialog);
        QVERIFY(clickShowing(dialog, "DOS ---> Windows"));
        QVERIFY(clickShowing(dialog, "Массовая обработка файлов"));
        QVERIFY(selected(dialog, "DOS ---> Windows"));
        QVERIFY(selected(dialog, "Массовая обработка файлов"));
        QVERIFY(clickShowing(dialog, "Указать обрабатываемый объект"));
        QCOMPARE(pickerTitle, QStringLiteral("Поиск папки, содержащей dbf файлы"));
        QCOMPARE(shownText(dialog->control(ID_PATH)), QString::fromStdString(root + "/maps/"));
        QCOMPARE(shownText(dialog->control(ID_FILE_COUNT)), QStringLiteral("2"));

        const QPointer<DialogWindow> first = dialog;
        QVERIFY(clickShowing(dialog, "Выполнить конвертацию"));
        // The job runs, the report is answered Yes, the editor shows the log and is closed.
        dialog = nextStartDialog(first);
        QVERIFY(dialog);
        QCOMPARE(report.title, QStringLiteral("Quorvex"));
        QCOMPARE(report.text, QStringLiteral("Задание выполнено с ошибками\n"
                                             "число отконвертированных файлов:1\n"
                                             "число файлов не нуждающихся в конвертации:0\n"
                                             "число файлов, которые невозможно отконвертировать:1\n"
                                             "\n"
                                             "ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(report.yesIsDefault);
        QCOMPARE(bytesOf(log), QByteArray::fromStdString(expectedLog));
        QCOMPARE(bytesOf(editorRecord), QByteArray::fromStdString("1\n" + log + "\nexists\n"));

        QVERIFY(selected(dialog, "DOS ---> Windows"));
        QVERIFY(selected(dialog, "Обработка одного файла"));
        QCOMPARE(shownText(dialog->control(ID_PATH)), QString());
        QCOMPARE(shownText(dialog->control(ID_FILE_COUNT)), QStringLiteral("    0"));
        // The next pick starts in the folder of the last one.
        QVERIFY(clickShowing(dialog, "Указать обрабатываемый объект"));
        QVERIFY(person.idle());
        QCOMPARE(nextPickOpensIn, QString::fromStdString(root + "/maps"));
        QVERIFY(clickShowing(dialog, "Выйти из программы"));
    });
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(status, 0);
    QVERIFY(person.idle());
    const TableLayout inWindows = recoded(townsInDos(), towns(MOSCOW_1251, PETERSBURG_1251));
    QCOMPARE(bytesOf(converted), QByteArray::fromStdString(tableBytes(inWindows)));
    QCOMPARE(bytesOf(readOnly), readOnlyBefore);
}

QTEST_MAIN(MassJobTest)
#include "MassJobTest.moc"
