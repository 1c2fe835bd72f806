#include "QtTestSupport.h"

#include "FileBytes.h"

#include "job/StartDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "gui/qt/Desktop.h"
#include "gui/qt/DialogWindow.h"

namespace qttest {

bool spinUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer patience(60000);
    while (!condition()) {
        if (patience.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

ProgramThread::ProgramThread(std::function<void()> body)
    : thread_([this, body = std::move(body)] {
          body();
          finished_ = true;
      })
{
}

// After a failed check the program may still wait for the person: who then closes whatever
// modal window is up, until the program's part has ended. A part that still does not end is a
// hang: the test program stops with a failure rather than wait for it without end.
ProgramThread::~ProgramThread()
{
    const bool ended = spinUntil([this] {
        if (finished())
            return true;
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
        return false;
    });
    if (!ended)
        qFatal("the program's thread did not come to its end");
    thread_.join();
}

bool ProgramThread::waitFinished()
{
    return spinUntil([this] { return finished(); });
}

platform::qt::DialogWindow* shownDialog(platform::qt::Desktop& desktop)
{
    const bool shown = spinUntil([&] { return desktop.dialog.window() && desktop.dialog.window()->isVisible(); });
    return shown ? desktop.dialog.window() : nullptr;
}

std::unique_ptr<ProgramThread> showStartDialog(platform::qt::Desktop& desktop, int& status,
                                               platform::qt::DialogWindow*& dialog)
{
    auto program = std::make_unique<ProgramThread>([&status] { STARTDIALOG(status); });
    dialog = shownDialog(desktop);
    return program;
}

void click(QWidget* control)
{
    const QPoint where = qobject_cast<QRadioButton*>(control) ? QPoint(6, control->height() / 2)
                                                              : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, where);
}

bool waitForInput(platform::qt::DialogWindow* dialog)
{
    return spinUntil([dialog] { return dialog->takingInput(); });
}

bool clickAnswered(platform::qt::DialogWindow* dialog, int controlId)
{
    click(dialog->control(controlId));
    return waitForInput(dialog);
}

void press(QWidget* window, Qt::Key key)
{
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key);
}

QString shownText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

QLineEdit* nameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

void confirm(QFileDialog& dialog, const QString& name)
{
    QLineEdit* box = nameBox(dialog);
    box->setFocus();
    box->setText(name);
    QTest::keyClick(box, Qt::Key_Return);
}

void createFrame(platform::qt::Desktop& desktop)
{
    platform::PlacementRequest placement;
    placement.kind = 4;
    desktop.shell.requestPlacement(placement);
    desktop.shell.createFrame();
}

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

DesktopInFolder::DesktopInFolder()
{
    if (folder_.isValid()) {
        root_ = QDir(folder_.path()).canonicalPath();
        QDir::setCurrent(root_);
    }
    desktop_ = std::make_unique<platform::qt::Desktop>();
    createFrame(*desktop_);
}

DesktopInFolder::~DesktopInFolder() = default;

Person::Person()
{
    connect(&timer_, &QTimer::timeout, this, &Person::look);
    timer_.start(10);
}

void Person::look()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || actions_.empty() || !actions_.front().fits(*window))
        return;
    // The action runs from an event of its own, so that this timer can fire again inside any
    // modal window the action brings up (a timer is not fired again while its handler runs).
    ++acting_;
    QTimer::singleShot(0, this, [this, action = std::move(actions_.front()), window = QPointer<QWidget>(window)] {
        if (window)
            action.act(*window);
        --acting_;
    });
    actions_.pop_front();
}

}  // namespace qttest
