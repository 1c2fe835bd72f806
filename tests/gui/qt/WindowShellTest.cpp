// The Qt window shell: the frame, its placement, the program's thread, exit behaviours, closing.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <memory>

#include "QtTestSupport.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"
#include "gui/qt/GuiThread.h"

using namespace platform::qt;

// Exercises the shell by giving run() small program bodies, which work on their own thread while
// the test's thread runs the event loop. A program ends with stop(status), and the exit behaviour
// then decides whether the frame closes at once, asks first or stays until it is closed; run()
// returns after that. Since run() blocks, everything a user would do is arranged beforehand:
// Person answers message boxes and WhenTrue closes the frame when a condition holds. The last two
// tests drop the Desktop made by init and go through runDesktop instead.
Q_DECLARE_METATYPE(platform::PlacementRequest)

namespace {

// Height comes before width, unlike in QRect: placement(4, 30, 40, 100, 200) asks for a window 200
// wide and 100 high. The values are narrowed to 16 bits, so they have to fit that range.
platform::PlacementRequest placement(int kind, int x = 0, int y = 0, int height = 0, int width = 0)
{
    platform::PlacementRequest request;
    request.kind = static_cast<std::int16_t>(kind);
    request.x = static_cast<std::int16_t>(x);
    request.y = static_cast<std::int16_t>(y);
    request.height = static_cast<std::int16_t>(height);
    request.width = static_cast<std::int16_t>(width);
    return request;
}

// Runs `action` on the GUI thread once `condition` holds, polling from the event loop.
class WhenTrue : public QObject {
public:
    WhenTrue(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!condition_())
                return;
            // Stopped before the action runs, so the action happens once even if it lets the event
            // loop turn again.
            timer_.stop();
            action_();
        });
        // Nothing is checked until an event loop runs on this thread, so an object made before
        // run() comes to life inside it.
        timer_.start(10);
    }

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
};

}  // namespace

class WindowShellTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void frameIsTitledWithTheIconAndNoMenuBarAtTheRequestedPlace();
    void placementKinds_data();
    void placementKinds();
    void programRunsOnItsOwnThreadOnceTheFrameIsUp();
    void exitBehaviourAskEndsOnYes();
    void exitBehaviourAskAnsweredNoKeepsTheFrameUntilItIsClosed();
    void exitBehaviourKeepOpenEndsWhenTheFrameIsClosed();
    void unknownExitBehaviourIsIgnored();
    void closingTheFrameWhileTheProgramRunsWindsItDown();
    void desktopRunsStartupHookThenFrameThenProgram();
    void failedStartupIsAnErrorWithoutFrame();

private:
    // Null until createFrame has been called. It needs desktop_, so the tests that reset it must
    // not call this.
    QMainWindow* frame() const { return desktop_->shell.frame(); }

    std::unique_ptr<Desktop> desktop_;
};

void WindowShellTest::init() { desktop_ = std::make_unique<Desktop>(); }

void WindowShellTest::cleanup() { desktop_.reset(); }

void WindowShellTest::frameIsTitledWithTheIconAndNoMenuBarAtTheRequestedPlace()
{
    desktop_->shell.requestPlacement(placement(4));  // kept until the frame exists
    QVERIFY(!frame());
    desktop_->shell.createFrame();
    QVERIFY(frame());
    QVERIFY(frame()->isVisible());
    QCOMPARE(frame()->windowTitle(), QStringLiteral("Quorvex"));
    QVERIFY(!frame()->menuWidget());
    const QList<QSize> sizes = frame()->windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(32, 32)})
        QVERIFY(sizes.contains(size));
    QCOMPARE(frame()->frameGeometry().topLeft(), QPoint(0, 0));
    // Asked for 0 x 0: the smallest the system allows.
    const QSize smallest = frame()->minimumSizeHint().expandedTo(frame()->minimumSize()).expandedTo(QSize(1, 1));
    // An upper bound, not an exact size: a window system that allows a still smaller frame passes
    // too.
    QVERIFY(frame()->width() <= smallest.width());
    QVERIFY(frame()->height() <= smallest.height());
    QCOMPARE(desktop_->shell.frameWindow(), static_cast<platform::WindowHandle>(frame()));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
}

void WindowShellTest::placementKinds_data()
{
    // QTest can hold a PlacementRequest in a column because the type is declared to Qt's metatype
    // system at the top.
    QTest::addColumn<platform::PlacementRequest>("request");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QRect>("geometry");  // empty: not looked at
    QTest::newRow("minimise") << placement(1) << Qt::WindowMinimized << QRect();
    QTest::newRow("maximise") << placement(2) << Qt::WindowMaximized << QRect();
    QTest::newRow("normal") << placement(3) << Qt::WindowNoState << QRect();
    QTest::newRow("position and size") << placement(4, 30, 40, 100, 200) << Qt::WindowNoState
                                       << QRect(30, 40, 200, 100);
}

void WindowShellTest::placementKinds()
{
    QFETCH(platform::PlacementRequest, request);
    QFETCH(Qt::WindowState, state);
    QFETCH(QRect, geometry);
    desktop_->shell.requestPlacement(request);
    desktop_->shell.createFrame();
    QVERIFY(frame()->isVisible());
    QCOMPARE(frame()->windowState(), Qt::WindowStates(state));
    // A default QRect is empty, so only the "position and size" row is compared. The position is
    // that of the outer frame, the size that of the window without its decoration.
    if (!geometry.isEmpty())
        QCOMPARE(QRect(frame()->frameGeometry().topLeft(), frame()->size()), geometry);

    // A request made once the frame exists applies at once.
    desktop_->shell.requestPlacement(placement(4, 5, 6, 70, 90));
    // The new request also has to bring a minimised or maximised frame back to normal, which the
    // first two rows put to the test.
    QCOMPARE(frame()->windowState(), Qt::WindowStates(Qt::WindowNoState));
    // Height 70 and width 90 in the request become a rectangle 90 wide and 70 high.
    QCOMPARE(QRect(frame()->frameGeometry().topLeft(), frame()->size()), QRect(5, 6, 90, 70));
}

void WindowShellTest::programRunsOnItsOwnThreadOnceTheFrameIsUp()
{
    desktop_->shell.requestPlacement(placement(4));
    desktop_->shell.createFrame();
    std::atomic<bool> frameWasUp = false;
    std::atomic<bool> ownThread = false;
    std::atomic<int> previous = 0;
    const std::thread::id gui = std::this_thread::get_id();
    const int status = desktop_->shell.run([&] {
        ownThread = std::this_thread::get_id() != gui;
        // Widgets may be touched only on the GUI thread, so the question is handed over there and
        // its answer brought back to the program's thread.
        frameWasUp = runOnGuiThread([this] { return frame()->isVisible(); });
        // The call returns the behaviour it replaces, which here reveals the default.
        previous = platform::shell().setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
        platform::shell().stop(5);
    });
    QCOMPARE(status, 5);
    QVERIFY(ownThread);
    QVERIFY(frameWasUp);
    QCOMPARE(previous.load(), platform::EXIT_ASK);
    QVERIFY(!frame()->isVisible());
    QVERIFY(!desktop_->shell.programRunning());
}

void WindowShellTest::exitBehaviourAskEndsOnYes()
{
    desktop_->shell.createFrame();
    QString question;
    qttest::Person person;
    // Arranged before run(), which does not return until the question has been answered.
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        question = box.text();
        box.button(QMessageBox::Yes)->click();
    });
    const int status = desktop_->shell.run([] { platform::shell().stop(3); });
    QCOMPARE(status, 3);
    // The answer has been used up, so the question really was asked.
    QVERIFY(person.idle());
    QVERIFY(!question.isEmpty());
}

void WindowShellTest::exitBehaviourAskAnsweredNoKeepsTheFrameUntilItIsClosed()
{
    desktop_->shell.createFrame();
    qttest::Person person;
    person.willAnswer<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    bool keptOpen = false;
    // Both conditions count: the program must have ended and the question must have been answered,
    // so that the frame is closed after the No and not while the box is still up.
    const WhenTrue closer([&] { return person.idle() && !desktop_->shell.programRunning(); },
                          [&] {
                              // Noted before closing, since after run() the frame is closed in
                              // either case and could no longer show that the No was respected.
                              keptOpen = frame()->isVisible();
                              frame()->close();
                          });
    const int status = desktop_->shell.run([] { platform::shell().stop(3); });
    // The program's status outlives the wait: closing the frame by hand afterwards does not turn
    // it into 0.
    QCOMPARE(status, 3);
    QVERIFY(keptOpen);
}

void WindowShellTest::exitBehaviourKeepOpenEndsWhenTheFrameIsClosed()
{
    desktop_->shell.createFrame();
    bool keptOpen = false;
    // No answer is arranged here, because this behaviour is expected to leave the frame up without
    // a question.
    const WhenTrue closer([&] { return !desktop_->shell.programRunning(); },
                          [&] {
                              keptOpen = frame()->isVisible();
                              frame()->close();
                          });
    const int status = desktop_->shell.run([] {
        platform::shell().setExitBehaviour(platform::EXIT_KEEP_OPEN);
        platform::shell().stop(4);
    });
    QCOMPARE(status, 4);
    QVERIFY(keptOpen);
}

void WindowShellTest::unknownExitBehaviourIsIgnored()
{
    platform::WindowShell& shell = desktop_->shell;
    QCOMPARE(shell.setExitBehaviour(platform::EXIT_KEEP_OPEN), platform::EXIT_ASK);
    // Each call returns the value in force before it, so every line checks the effect of the one
    // above. That 0 was ignored shows in the next line, and that 4 was ignored in the last.
    QCOMPARE(shell.setExitBehaviour(0), platform::EXIT_KEEP_OPEN);
    QCOMPARE(shell.setExitBehaviour(4), platform::EXIT_KEEP_OPEN);
    QCOMPARE(shell.setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE), platform::EXIT_KEEP_OPEN);
}

// The frame can be closed while the program works (it is blocked only while a modal window is
// up). The process then ends with status 0 once the program has come to its stop: whatever it
// still asks for is answered at once and shown to nobody.
void WindowShellTest::closingTheFrameWhileTheProgramRunsWindsItDown()
{
    desktop_->shell.requestPlacement(placement(4));
    desktop_->shell.createFrame();
    std::atomic<int> ended = 0;
    // answer, picked and again start with values other than the expected ones, so a step that
    // never ran cannot pass for one that was answered.
    std::atomic<int> answer = -1;
    std::atomic<bool> picked = true;
    std::atomic<int> again = 0;
    // The window is tested for null first, as polling starts before the program has built its
    // dialog. Once it is visible, the close lands in the middle of the first runModal.
    const WhenTrue closer([&] { return desktop_->dialog.window() && desktop_->dialog.window()->isVisible(); },
                          [&] { frame()->close(); });
    const int status = desktop_->shell.run([&] {
        // With the frame already closed there is nothing left to keep open, so run() must still
        // return.
        platform::shell().setExitBehaviour(platform::EXIT_KEEP_OPEN);
        platform::DialogService& dialog = platform::dialog();
        dialog.build(START_DIALOG_TEMPLATE);
        ended = dialog.runModal();
        answer = platform::messageBox("Задание выполнено", platform::BOX_OK | platform::BOX_ICONINFORMATION);
        picked = platform::openFileDialog().pick(platform::OpenFileRequest{}).has_value();
        dialog.build(START_DIALOG_TEMPLATE);
        again = dialog.runModal();
        platform::shell().stop(7);
    });
    QCOMPARE(status, 0);
    // The dialog that was up ends as cancelled, whereas the second one, begun after the close, is
    // never shown and gives -1.
    QCOMPARE(ended.load(), platform::ANSWER_CANCEL);
    QCOMPARE(answer.load(), 0);
    QVERIFY(!picked);
    QCOMPARE(again.load(), -1);
    QVERIFY(!frame()->isVisible());
}

void WindowShellTest::desktopRunsStartupHookThenFrameThenProgram()
{
    // The fixture's desktop goes first, so that runDesktop does not work beside a second one.
    desktop_.reset();
    // Static, so that the lambdas can reach the flags without capturing anything.
    static std::atomic<bool> noFrameAtStartup = false;
    static std::atomic<bool> frameForProgram = false;
    const int status = runDesktop(
        [] {
            noFrameAtStartup = platform::shell().frameWindow() == nullptr;
            platform::shell().requestPlacement(placement(4));
            // True lets the start go on to the frame and the program; the next test covers false.
            return true;
        },
        [] {
            frameForProgram = platform::shell().frameWindow() != nullptr;
            platform::shell().setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
            platform::shell().stop(6);
        });
    QCOMPARE(status, 6);
    QVERIFY(noFrameAtStartup);
    QVERIFY(frameForProgram);
}

void WindowShellTest::failedStartupIsAnErrorWithoutFrame()
{
    desktop_.reset();
    static std::atomic<bool> programRan = false;
    const int status = runDesktop([] { return false; }, [] { programRan = true; });
    // The status comes from the failed startup alone, as the program that could have called stop()
    // never ran.
    QCOMPARE(status, 1);
    QVERIFY(!programRan);
    // The list of top-level widgets includes hidden ones, so a frame that was created but not
    // shown would be found as well.
    for (const QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<const QMainWindow*>(window));
}

QTEST_MAIN(WindowShellTest)
#include "WindowShellTest.moc"
