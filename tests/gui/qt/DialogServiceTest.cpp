// The Qt dialog service: callbacks on the program's thread, no input while one runs, keys, texts.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>
#include <atomic>
#include <memory>
#include <semaphore>

#include "QtTestSupport.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;
using qttest::click;
using qttest::press;
using qttest::shownText;

namespace {

// The callbacks write these on the program's thread and the tests read them on the GUI thread,
// hence the atomics. init() resets the counts but not `holding` or `letGo`, so a test that uses
// heldClick has to release it once.
std::atomic<int> clicks = 0;
std::atomic<int> lastControl = 0;
std::atomic<int> lastType = 0;
std::atomic<std::thread::id> callbackThread;
std::atomic<bool> holding = false;
// Starts at zero, so heldClick blocks until a test releases it.
std::binary_semaphore letGo{0};

void countClick(platform::DialogService&, int controlId, int callbackType)
{
    ++clicks;
    lastControl = controlId;
    lastType = callbackType;
    callbackThread = std::this_thread::get_id();
}

// Shows progress, then holds on until the test lets it go, as a long search would.
void heldClick(platform::DialogService& dialog, int, int)
{
    dialog.setText(ID_PATH, "  searching   ");
    holding = true;
    letGo.acquire();
    holding = false;
    ++clicks;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints itself while being watched.
        return false;
    }
};

}  // namespace

// Each test plays the person on the GUI thread while a second thread plays the program, building
// and running the dialog. A test must therefore wait for the program's answer before it checks
// what a callback did.
class DialogServiceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void callbacksRunOnTheProgramThreadOncePerClick();
    void whileACallbackRunsTheDialogTakesNoInputButRepaints();
    void enterPressesTheFocusedPushButtonElseTheDefaultOne();
    void pushButtonWithoutCallbackEndsTheRunWithItsId();
    void arrowKeysMoveRoundTheGroupAndClickTheRadioButtonReached();
    void tabReachesEveryControlAndArrowsStayInAPair();
    void textsAndRadioStatesAreShownAsSet();
    void unknownTemplateCannotBeBuiltNorRun();

private:
    // Builds the start dialog's template on the program's thread, runs `setUp` there, then the
    // modal run, whose result goes to `result`.
    std::unique_ptr<qttest::ProgramThread> run(std::function<void(platform::DialogService&)> setUp);

    std::unique_ptr<Desktop> desktop_;
    // Not owned; null when no dialog came up, which is why the tests check it first.
    DialogWindow* dialog_ = nullptr;
    // Written when the modal run returns, so it is read after waitFinished().
    std::atomic<int> result_ = 0;
};

void DialogServiceTest::init()
{
    desktop_ = std::make_unique<Desktop>();
    qttest::createFrame(*desktop_);
    clicks = 0;
    lastControl = 0;
    lastType = 0;
    result_ = 0;
}

// By now the test's own program thread object is gone, since it was a local of the test; the
// desktop goes last.
void DialogServiceTest::cleanup()
{
    dialog_ = nullptr;
    desktop_.reset();
}

// `setUp` is moved into the thread's function because the thread outlives this call. What it
// captures by reference must outlive the returned object, so tests declare such locals before it.
std::unique_ptr<qttest::ProgramThread> DialogServiceTest::run(std::function<void(platform::DialogService&)> setUp)
{
    auto program = std::make_unique<qttest::ProgramThread>([this, setUp = std::move(setUp)] {
        platform::DialogService& dialog = platform::dialog();
        if (!dialog.build(START_DIALOG_TEMPLATE))
            return;
        // Runs before the modal loop, so callbacks and values are in place before the person can
        // click anything.
        setUp(dialog);
        result_ = dialog.runModal();
    });
    dialog_ = qttest::shownDialog(*desktop_);
    return program;
}

void DialogServiceTest::callbacksRunOnTheProgramThreadOncePerClick()
{
    const auto program = run([](platform::DialogService& dialog) {
        dialog.onClick(ID_PICK_OBJECT, countClick);
        dialog.onClick(ID_MASS_PROCESSING, countClick);
        dialog.setRadio(ID_MASS_PROCESSING, true);  // a value the program sets calls nothing
    });
    QVERIFY(dialog_);
    // Still zero although setUp selected a radio button that has a callback.
    QCOMPARE(clicks.load(), 0);

    QVERIFY(qttest::clickAnswered(dialog_, ID_PICK_OBJECT));
    QCOMPARE(clicks.load(), 1);
    QCOMPARE(lastControl.load(), ID_PICK_OBJECT);
    QCOMPARE(lastType.load(), platform::CALLBACK_CLICK);
    // The callback ran on the program's thread, and the next check makes sure that this is not the
    // GUI thread.
    QCOMPARE(callbackThread.load(), program->id());
    QVERIFY(callbackThread.load() != std::this_thread::get_id());

    QVERIFY(qttest::clickAnswered(dialog_, ID_MASS_PROCESSING));  // already selected: still a click
    QCOMPARE(clicks.load(), 2);
    QCOMPARE(lastControl.load(), ID_MASS_PROCESSING);

    click(dialog_->control(ID_WINDOWS_TO_DOS));  // no callback: nothing for the program
    QCOMPARE(clicks.load(), 2);
    QVERIFY(dialog_->isVisible());

    click(dialog_->control(ID_LEAVE));
    QVERIFY(program->waitFinished());
    QCOMPARE(result_.load(), ID_LEAVE);
    QCOMPARE(clicks.load(), 2);
}

void DialogServiceTest::whileACallbackRunsTheDialogTakesNoInputButRepaints()
{
    const auto program = run([](platform::DialogService& dialog) { dialog.onClick(ID_PICK_OBJECT, heldClick); });
    QVERIFY(dialog_);
    click(dialog_->control(ID_PICK_OBJECT));
    // Once `holding` is true the callback has already set its text and is about to block, so the
    // text can be checked without a race.
    QVERIFY(qttest::spinUntil([] { return holding.load(); }));

    // The callback's text is on screen at once, without trailing blanks, and the dialog repaints.
    QWidget* path = dialog_->control(ID_PATH);
    QCOMPARE(shownText(path), QStringLiteral("  searching"));
    PaintCounter counter;
    path->installEventFilter(&counter);
    // Only asks for a repaint; the paint event has to come through the GUI event loop while the
    // program's thread is blocked.
    path->update();
    QVERIFY(qttest::spinUntil([&] { return counter.paints > 0; }));

    // Clicks go nowhere meanwhile: no second callback, no end; nor does Esc end the run. The
    // keys wait for the dialog to take input again, and are not lost.
    click(dialog_->control(ID_PICK_OBJECT));
    click(dialog_->control(ID_RUN));
    click(dialog_->control(ID_MASS_PROCESSING));
    QWidget* focused = dialog_->focusWidget();
    press(dialog_, Qt::Key_Escape);
    press(dialog_, Qt::Key_Tab);
    // Gives the clicks and keys above their chance to act, so the checks that follow would notice
    // one that got through.
    QCoreApplication::processEvents();
    QVERIFY(dialog_->isVisible());
    QVERIFY(!static_cast<QAbstractButton*>(dialog_->control(ID_MASS_PROCESSING))->isChecked());
    QCOMPARE(dialog_->focusWidget(), focused);

    letGo.release();
    QVERIFY(qttest::waitForInput(dialog_));
    // The Tab pressed during the callback takes effect now, moving the focus.
    QVERIFY(qttest::spinUntil([&] { return dialog_->focusWidget() != focused; }));
    // One call, from the first click; the second click on the same button was dropped. The run is
    // also still going, though Escape was pressed before that Tab, so it takes a fresh Escape to
    // end it.
    QCOMPARE(clicks.load(), 1);
    QVERIFY(!program->finished());

    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
    QCOMPARE(result_.load(), ID_LEAVE);
    QCOMPARE(clicks.load(), 1);
}

void DialogServiceTest::enterPressesTheFocusedPushButtonElseTheDefaultOne()
{
    const auto program = run([](platform::DialogService& dialog) { dialog.onClick(ID_PICK_OBJECT, countClick); });
    QVERIFY(dialog_);
    // The first tab stop has the focus when the dialog comes up: with neither selected, the
    // first button of the direction pair.
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_WINDOWS_TO_DOS));
    press(dialog_, Qt::Key_Tab);
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_PICK_OBJECT));
    press(dialog_, Qt::Key_Return);
    QVERIFY(qttest::waitForInput(dialog_));
    QCOMPARE(clicks.load(), 1);
    QCOMPARE(lastControl.load(), ID_PICK_OBJECT);

    // Puts the focus on a radio button, so Enter falls to the default button. That one has no
    // callback here, so it ends the run with its id.
    click(dialog_->control(ID_DOS_TO_WINDOWS));
    press(dialog_, Qt::Key_Enter);
    QVERIFY(program->waitFinished());
    QCOMPARE(result_.load(), ID_RUN);
}

void DialogServiceTest::pushButtonWithoutCallbackEndsTheRunWithItsId()
{
    const auto program = run([](platform::DialogService&) {});
    QVERIFY(dialog_);
    click(dialog_->control(ID_PICK_OBJECT));
    QVERIFY(program->waitFinished());
    QCOMPARE(result_.load(), ID_PICK_OBJECT);
    QVERIFY(!dialog_->isVisible());
}

void DialogServiceTest::arrowKeysMoveRoundTheGroupAndClickTheRadioButtonReached()
{
    const auto program = run([](platform::DialogService& dialog) {
        dialog.setRadio(ID_SINGLE_FILE, true);
        dialog.onClick(ID_MASS_PROCESSING, countClick);
    });
    QVERIFY(dialog_);
    auto* single = static_cast<QAbstractButton*>(dialog_->control(ID_SINGLE_FILE));
    auto* mass = static_cast<QAbstractButton*>(dialog_->control(ID_MASS_PROCESSING));
    // Gives the single-file button the focus. It has no callback, so the count stays at zero and
    // the first one comes from the arrow key.
    click(single);
    press(dialog_, Qt::Key_Down);
    QVERIFY(qttest::waitForInput(dialog_));
    QCOMPARE(dialog_->focusWidget(), mass);
    QVERIFY(mass->isChecked() && !single->isChecked());
    QCOMPARE(clicks.load(), 1);
    press(dialog_, Qt::Key_Up);
    QCOMPARE(dialog_->focusWidget(), single);
    QVERIFY(single->isChecked() && !mass->isChecked());
    // Going back up reaches the button without a callback, so the count does not grow.
    QCOMPARE(clicks.load(), 1);
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

void DialogServiceTest::tabReachesEveryControlAndArrowsStayInAPair()
{
    const auto program = run([](platform::DialogService& dialog) {
        dialog.setRadio(ID_DOS_TO_WINDOWS, true);
        dialog.setRadio(ID_SINGLE_FILE, true);
        for (const int id : {ID_PICK_OBJECT, ID_SINGLE_FILE, ID_MASS_PROCESSING})
            dialog.onClick(id, countClick);
    });
    QVERIFY(dialog_);
    QWidget* const directionSet = dialog_->control(ID_DOS_TO_WINDOWS);
    // Tab lands on the selected button of each pair, Shift+Tab goes the same way back.
    const QList<QWidget*> order = {directionSet, dialog_->control(ID_PICK_OBJECT), dialog_->control(ID_SINGLE_FILE),
                                   dialog_->control(ID_RUN), dialog_->control(ID_LEAVE)};
    QCOMPARE(dialog_->focusWidget(), directionSet);
    // Five stops: the fifth Tab wraps round, as 5 % 5 is 0, and lands on the direction button
    // again.
    for (int step = 1; step <= order.size(); ++step) {
        press(dialog_, Qt::Key_Tab);
        QCOMPARE(dialog_->focusWidget(), order[step % order.size()]);
    }
    // Starts from stop 0, so the first Shift+Tab wraps to the last stop, 4, and the fifth is back
    // at 0.
    for (int step = order.size() - 1; step >= 0; --step) {
        press(dialog_, Qt::Key_Backtab);
        QCOMPARE(dialog_->focusWidget(), order[step]);
    }
    // Moving the focus with Tab clicks nothing, even on the three controls that have callbacks.
    QCOMPARE(clicks.load(), 0);

    // The arrows go round the direction pair only, selecting as they go.
    auto* windowsToDos = static_cast<QAbstractButton*>(dialog_->control(ID_WINDOWS_TO_DOS));
    // The direction buttons have no callback, so there is no answer to wait for. Whichever button
    // an arrow reaches, the selection has to go with the focus.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}) {
        press(dialog_, key);
        QVERIFY(dialog_->focusWidget() == windowsToDos || dialog_->focusWidget() == directionSet);
        QCOMPARE(windowsToDos->isChecked(), dialog_->focusWidget() == windowsToDos);
    }
    // On a push button they move nothing.
    press(dialog_, Qt::Key_Tab);
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_PICK_OBJECT));
    press(dialog_, Qt::Key_Down);
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_PICK_OBJECT));
    // In the mode pair each arrow selects the other button, and the program answers the click;
    // Space on the selected one clicks it again.
    press(dialog_, Qt::Key_Tab);
    press(dialog_, Qt::Key_Down);
    QVERIFY(qttest::waitForInput(dialog_));
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_MASS_PROCESSING));
    QCOMPARE(lastControl.load(), ID_MASS_PROCESSING);
    press(dialog_, Qt::Key_Down);
    QVERIFY(qttest::waitForInput(dialog_));
    QCOMPARE(dialog_->focusWidget(), dialog_->control(ID_SINGLE_FILE));
    press(dialog_, Qt::Key_Space);
    QVERIFY(qttest::waitForInput(dialog_));
    // Two arrows and one Space make three clicks; the Space counts although its button was already
    // selected.
    QCOMPARE(clicks.load(), 3);
    QCOMPARE(lastControl.load(), ID_SINGLE_FILE);
    QVERIFY(static_cast<QAbstractButton*>(dialog_->control(ID_SINGLE_FILE))->isChecked());
    // Space on a push button presses it.
    press(dialog_, Qt::Key_Backtab);
    press(dialog_, Qt::Key_Space);
    QVERIFY(qttest::waitForInput(dialog_));
    QCOMPARE(clicks.load(), 4);
    QCOMPARE(lastControl.load(), ID_PICK_OBJECT);
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

void DialogServiceTest::textsAndRadioStatesAreShownAsSet()
{
    // Both flags start at the value that fails, so a setUp that did not run cannot pass the test.
    std::atomic<bool> bothSet = false;
    std::atomic<bool> afterClear = true;
    const auto program = run([&](platform::DialogService& dialog) {
        dialog.setText(ID_PATH, "  /data/my maps/   ");
        dialog.setText(ID_FILE_COUNT, "    ");
        dialog.setText(ID_PICK_OBJECT, "Другой текст");
        dialog.setRadio(ID_WINDOWS_TO_DOS, true);
        // Selecting from the program does not clear the other button of the pair, unlike a
        // person's click: both read as set until one is cleared.
        dialog.setRadio(ID_DOS_TO_WINDOWS, true);
        bothSet = dialog.radio(ID_WINDOWS_TO_DOS) && dialog.radio(ID_DOS_TO_WINDOWS);
        dialog.setRadio(ID_DOS_TO_WINDOWS, false);
        afterClear = dialog.radio(ID_DOS_TO_WINDOWS);
    });
    QVERIFY(dialog_);
    QCOMPARE(shownText(dialog_->control(ID_PATH)), QStringLiteral("  /data/my maps/"));
    // A text of blanks alone is shown as empty, since trailing blanks are cut and leading ones
    // kept.
    QCOMPARE(shownText(dialog_->control(ID_FILE_COUNT)), QString());
    QCOMPARE(shownText(dialog_->control(ID_PICK_OBJECT)), QStringLiteral("Другой текст"));
    QVERIFY(bothSet);
    QVERIFY(!afterClear);
    QVERIFY(static_cast<QAbstractButton*>(dialog_->control(ID_WINDOWS_TO_DOS))->isChecked());
    press(dialog_, Qt::Key_Escape);
    QVERIFY(program->waitFinished());
}

// Starts its own thread instead of using run(), which would skip runModal() after a failed build
// and then look for a dialog. Here the modal run is tried anyway and has to return -1 at once.
void DialogServiceTest::unknownTemplateCannotBeBuiltNorRun()
{
    std::atomic<bool> built = true;
    std::atomic<int> result = 0;
    qttest::ProgramThread program([&] {
        built = platform::dialog().build(107);
        result = platform::dialog().runModal();
    });
    QVERIFY(program.waitFinished());
    QVERIFY(!built);
    QCOMPARE(result.load(), -1);
}

QTEST_MAIN(DialogServiceTest)
#include "DialogServiceTest.moc"
