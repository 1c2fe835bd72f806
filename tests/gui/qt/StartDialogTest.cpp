// STARTDIALOG and S_BUTTON_FILEORPATH on the real Qt dialog, worked by a person's clicks and keys.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "job/JobSettings.h"
#include "QtTestSupport.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using qttest::click;
using qttest::press;
using qttest::shownText;

// Runs STARTDIALOG on a program thread and works its dialog from the test's thread with clicks and
// key presses, then checks the returned status and the global jobSettings. Each test gets a new
// Desktop and reset settings from init. The usual course is to show the dialog, act on it, press
// Return or Esc to end it, and wait for the program before reading the results. Return gives
// status 0 and stores the chosen direction, Esc gives 1 and leaves the direction as it was.
class StartDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogHasTheControlsOfTheTemplate();
    void headingStandsOnTheFrameLine();
    void firstShowingShowsTheResetSettings();
    void enterOnARadioButtonStartsTheJobAndReadsTheDirection();
    void escLeavesWithoutReadingTheDirection();
    void radioPairsAreSeparateExclusiveGroups();
    void modeClickEmptiesThePick_data();
    void modeClickEmptiesThePick();
    void nextShowingIsBuiltAnewFromTheSettings();

private:
    // Runs STARTDIALOG on the program's thread and waits for its dialog to come up.
    bool radio(int id) const { return static_cast<QAbstractButton*>(dialog_->control(id))->isChecked(); }

    std::unique_ptr<Desktop> desktop_;
    // Not owned: the dialog is a child of the desktop's frame. It is set anew for each showing.
    DialogWindow* dialog_ = nullptr;
};

void StartDialogTest::init()
{
    desktop_ = std::make_unique<Desktop>();
    qttest::createFrame(*desktop_);
    resetJobSettings();
    // A marker: the Esc test checks that leaving the dialog has not touched the list.
    jobSettings.fileList[0] = "stale entry";
}

void StartDialogTest::cleanup()
{
    // The pointer is dropped first, since the dialog does not outlive the desktop.
    dialog_ = nullptr;
    desktop_.reset();
}

void StartDialogTest::dialogHasTheControlsOfTheTemplate()
{
    // -1 is neither of the two results the dialog gives (0 and 1), so an unset status shows up. It
    // is declared before the program object and is therefore destroyed after it, as the thread
    // writes to it.
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);

    // The rows stand in the order of the dialog's controls, because the loop pairs them by index.
    // Id -1 marks controls that nothing looks up by id, and the last two group boxes exist but
    // stay hidden.
    const struct {
        int id;
        const char* kind;
        const char* text;  // nullptr: the maker's lines, free
        bool visible;
    } expected[] = {
        {-1, "QLabel", "", true},
        {-1, "QGroupBox", "ПЕРЕКОДИРОВКА dBASE ФАЙЛОВ", true},
        {-1, "QLabel", nullptr, true},
        {-1, "QLabel", nullptr, true},
        {-1, "QLabel", nullptr, true},
        {-1, "QLabel", "Версия 1.0", true},
        {1037, "QRadioButton", "Windows ---> DOS", true},
        {1038, "QRadioButton", "DOS ---> Windows", true},
        {1039, "QPushButton", "Указать обрабатываемый объект", true},
        {1044, "QLabel", "", true},
        {-1, "QLabel", "Число файлов для перекодировки :", true},
        {1041, "QLabel", "    0", true},
        {1042, "QRadioButton", "Обработка одного файла", true},
        {1043, "QRadioButton", "Массовая обработка файлов", true},
        {-1, "QGroupBox", "", true},
        {1, "QPushButton", "Выполнить конвертацию", true},
        {2, "QPushButton", "Выйти из программы", true},
        {-1, "QGroupBox", "", false},
        {-1, "QGroupBox", "", false},
    };
    // Compared before the loop: a failed QCOMPARE leaves the function, so a dialog with extra
    // controls cannot make the loop read past the end of expected.
    QCOMPARE(dialog_->controlCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < dialog_->controlCount(); ++i) {
        const auto& want = expected[i];
        const QWidget* widget = dialog_->widget(i);
        // Counted from 1 in messages: index 0 is reported as control #1.
        const QByteArray where = "control #" + QByteArray::number(i + 1);
        QVERIFY2(dialog_->entry(i).id == want.id, where);
        QVERIFY2(QByteArray(widget->metaObject()->className()) == want.kind, where);
        if (want.text)
            QVERIFY2(shownText(widget) == QString::fromUtf8(want.text), where);
        QVERIFY2(widget->isVisible() == want.visible, where);
    }
    const auto* picture = qobject_cast<const QLabel*>(dialog_->widget(0));
    QCOMPARE(picture->pixmap().size(), QSize(120, 167));
    // The label is exactly as large as its pixmap, so the picture is neither cropped nor
    // surrounded by spare room.
    QCOMPARE(picture->size(), QSize(120, 167));
    QCOMPARE(qobject_cast<const QLabel*>(dialog_->control(1044))->frameShape(), QFrame::Box);

    // No title bar, owned by the frame, at the top-left of its client area, modal, sized in
    // dialog units of its font.
    QVERIFY(dialog_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog_->parentWidget(), desktop_->shell.frame());
    QCOMPARE(dialog_->pos(), desktop_->shell.frame()->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(dialog_->windowModality(), Qt::ApplicationModal);
    const BaseUnits units = dialog_->units();
    QVERIFY(units.x > 0 && units.y > 0);
    // The expected rectangles go through toPixels with the dialog's own units, so the check holds
    // for whatever font the dialog got.
    QCOMPARE(dialog_->size(), toPixels({0, 0, 427, 171}, units).size());
    QCOMPARE(dialog_->control(1)->geometry(), toPixels({284, 119, 124, 14}, units));

    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

void StartDialogTest::headingStandsOnTheFrameLine()
{
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QWidget* box = dialog_->widget(1);
    const QImage picture = box->grab().toImage();
    const QFontMetrics metrics(box->font());
    // The row where the frame's top line is expected: with a font height of 16 this is row 7.
    const int line = metrics.height() / 2 - 1;
    // The centre of the box serves as the background sample, so nothing may be drawn there.
    const QRgb background = picture.pixel(box->width() / 2, box->height() / 2);
    const int captionLeft = 7;
    // The caption's span follows from its measured width: a caption 200 pixels wide ends at 207,
    // and the line is sampled again at 211, clear of the last letter.
    const int captionRight = captionLeft + metrics.horizontalAdvance(shownText(box));
    // The frame's top line, left of the caption and right of it, runs through the caption's middle...
    QVERIFY(picture.pixel(2, line) != background);
    QVERIFY(picture.pixel(captionRight + 4, line) != background);
    // ...and the caption stands on it: drawn above and below the line, which it breaks.
    bool above = false;
    bool below = false;
    bool broken = false;
    for (int x = captionLeft; x < captionRight; ++x) {
        for (int y = 0; y < metrics.height(); ++y) {
            const bool ink = picture.pixel(x, y) != background;
            // One row on each side of the line is left out, so a line that spills into a
            // neighbouring row is not taken for letters. With the line at row 7, ink counts as
            // above in rows 0 to 5 and as below from row 9 on.
            above = above || (ink && y < line - 1);
            below = below || (ink && y > line + 1);
            // A single background pixel on the line's row within the caption is enough to show
            // that the line does not run through unbroken.
            broken = broken || (!ink && y == line);
        }
    }
    QVERIFY(above && below && broken);
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

void StartDialogTest::firstShowingShowsTheResetSettings()
{
    // A count left over after the reset: the showing itself has to clear it, both on the dialog
    // and in the settings.
    jobSettings.fileCount = 5;
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    QVERIFY(!radio(ID_WINDOWS_TO_DOS));
    QVERIFY(radio(ID_DOS_TO_WINDOWS));
    QVERIFY(radio(ID_SINGLE_FILE));
    QVERIFY(!radio(ID_MASS_PROCESSING));
    QCOMPARE(shownText(dialog_->control(ID_PATH)), QString());
    // The first display pads the number to five characters, whereas a click on a mode button later
    // writes a bare "0".
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("    0"));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
    QCOMPARE(jobSettings.fileCount, 0);
}

void StartDialogTest::enterOnARadioButtonStartsTheJobAndReadsTheDirection()
{
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    click(dialog_->control(ID_WINDOWS_TO_DOS));
    // The focus must be on the radio button for this test to mean anything: Return then has to
    // reach the default button from a control that is not a push button.
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_WINDOWS_TO_DOS));
    QVERIFY(static_cast<QPushButton*>(dialog_->control(ID_RUN))->isDefault());
    // If the pick button were the default, Return would open the object selection instead of
    // starting the job.
    QVERIFY(!static_cast<QPushButton*>(dialog_->control(ID_PICK_OBJECT))->isDefault());
    press(dialog_, Qt::Key_Return);
    QVERIFY(program->waitFinished());
    QCOMPARE(status, 0);
    QVERIFY(jobSettings.direction == RecodeDirection::WindowsToDos);
    QVERIFY(!dialog_->isVisible());
}

void StartDialogTest::escLeavesWithoutReadingTheDirection()
{
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    // The click moves the selection away from the reset value, so a direction read by mistake on
    // Esc would show as WindowsToDos.
    click(dialog_->control(ID_WINDOWS_TO_DOS));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
    QCOMPARE(status, 1);
    QVERIFY(jobSettings.direction == RecodeDirection::DosToWindows);
    QCOMPARE(jobSettings.fileList[0], std::string("stale entry"));
}

void StartDialogTest::radioPairsAreSeparateExclusiveGroups()
{
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    click(dialog_->control(ID_WINDOWS_TO_DOS));
    QVERIFY(radio(ID_WINDOWS_TO_DOS) && !radio(ID_DOS_TO_WINDOWS));
    // The click in the direction pair must leave the mode pair alone. All four buttons share one
    // dialog, so without separate groups selecting one would clear the other three.
    QVERIFY(radio(ID_SINGLE_FILE) && !radio(ID_MASS_PROCESSING));
    click(dialog_->control(ID_WINDOWS_TO_DOS));  // the selected one stays selected
    QVERIFY(radio(ID_WINDOWS_TO_DOS) && !radio(ID_DOS_TO_WINDOWS));
    // A mode click makes the program empty the path and the count, so it goes through the helper
    // that reports whether the click was answered. A direction click needs no such wait, as its
    // choice is read when the dialog ends.
    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));
    QVERIFY(radio(ID_MASS_PROCESSING) && !radio(ID_SINGLE_FILE));
    QVERIFY(radio(ID_WINDOWS_TO_DOS) && !radio(ID_DOS_TO_WINDOWS));
    click(dialog_->control(ID_DOS_TO_WINDOWS));
    QVERIFY(radio(ID_DOS_TO_WINDOWS) && !radio(ID_WINDOWS_TO_DOS));
    QVERIFY(radio(ID_MASS_PROCESSING));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

void StartDialogTest::modeClickEmptiesThePick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("mass");
    // This button is already selected after the reset, so the row proves that the click itself
    // empties the pick, not a change of selection.
    QTest::newRow("the selected one-file button") << ID_SINGLE_FILE << false;
    QTest::newRow("the mass-processing button") << ID_MASS_PROCESSING << true;
}

void StartDialogTest::modeClickEmptiesThePick()
{
    QFETCH(int, button);
    QFETCH(bool, mass);
    int status = -1;
    const auto program = qttest::showStartDialog(*desktop_, status, dialog_);
    QVERIFY(dialog_);
    // An earlier pick, as the object selection leaves it.
    jobSettings.fileCount = 3;
    // Planted only now that the dialog is up: a showing starts with an empty path and a zero
    // count, so an earlier pick would be gone before the click.
    dialog_->setControlText(ID_PATH, QStringLiteral("/data/maps/"));
    dialog_->setControlText(ID_FILE_COUNT, QStringLiteral("3"));

    QVERIFY(qttest::clickAnswered(dialog_, button));
    QCOMPARE(shownText(dialog_->control(ID_PATH)), QString());
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("0"));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
    QCOMPARE(status, 1);
    // The settings are read after the program's thread has finished, so its last writes are in.
    QCOMPARE(jobSettings.fileCount, 0);
    QCOMPARE(jobSettings.mode == ProcessingMode::MassProcessing, mass);
}

void StartDialogTest::nextShowingIsBuiltAnewFromTheSettings()
{
    int first = -1;
    int second = -1;
    // Set between the two calls on the program's thread and polled here, hence atomic.
    std::atomic<bool> firstEnded = false;
    qttest::ProgramThread program([&] {
        STARTDIALOG(first);
        firstEnded = true;
        STARTDIALOG(second);  // as after the no-files notice: no reset in between
    });
    dialog_ = qttest::shownDialog(*desktop_);
    QVERIFY(dialog_);
    click(dialog_->control(ID_WINDOWS_TO_DOS));
    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));
    // A path placed on the first dialog only, to prove below that the second one does not take it
    // over.
    dialog_->setControlText(ID_PATH, QStringLiteral("/data/maps/"));
    press(dialog_, Qt::Key_Return);

    // The first call must have returned before a dialog is looked for again, or the search could
    // find the first one while it is still closing.
    QVERIFY(qttest::spinUntil([&] { return firstEnded.load(); }));
    dialog_ = qttest::shownDialog(*desktop_);
    QVERIFY(dialog_);
    // Direction and mode come back from the settings, while the path and the count start empty
    // again.
    QVERIFY(radio(ID_WINDOWS_TO_DOS) && !radio(ID_DOS_TO_WINDOWS));
    QVERIFY(radio(ID_MASS_PROCESSING) && !radio(ID_SINGLE_FILE));
    QCOMPARE(shownText(dialog_->control(ID_PATH)), QString());
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QStringLiteral("    0"));
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program.waitFinished());
    // The first showing ended with Return, the second with Esc, and each call reported to its own
    // variable.
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
}

QTEST_MAIN(StartDialogTest)
#include "StartDialogTest.moc"
