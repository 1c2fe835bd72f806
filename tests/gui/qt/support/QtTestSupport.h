// Helpers for the Qt layer's tests: the program's thread, a person at the screen, the dialog.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "TableBuilder.h"
#include "platform/UserInterface.h"

class QFileDialog;
class QLineEdit;

namespace platform::qt {
class Desktop;
class DialogWindow;
}  // namespace platform::qt

namespace qttest {

// Spins the GUI thread's events until the condition holds. False when it still does not after a
// long wait (a hang, not a measure of speed).
bool spinUntil(const std::function<bool()>& condition);

// Runs part of the program on a thread of its own, as the shell runs the program.
class ProgramThread {
public:
    explicit ProgramThread(std::function<void()> body);
    // Spins the GUI thread until the body has ended, then joins it.
    ~ProgramThread();
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;

    bool finished() const { return finished_; }
    // Spins the GUI thread until the body has ended; false if it does not.
    bool waitFinished();
    std::thread::id id() const { return thread_.get_id(); }

private:
    std::atomic<bool> finished_ = false;
    std::thread thread_;
};

// A person at the screen who deals with modal windows as they come up: each queued action is
// given the next modal window of its kind, once. An action may bring up another modal window
// (a warning over a file dialog); the next action then deals with that one.
class Person : public QObject {
public:
    Person();

    template <class Window>
    void willAnswer(std::function<void(Window&)> action)
    {
        actions_.push_back(
            {[](QWidget& widget) { return qobject_cast<Window*>(&widget) != nullptr; },
             [action = std::move(action)](QWidget& widget) { action(*qobject_cast<Window*>(&widget)); }});
    }
    bool idle() const { return actions_.empty() && !acting_; }

private:
    struct Action {
        std::function<bool(QWidget&)> fits;
        std::function<void(QWidget&)> act;
    };
    void look();

    std::deque<Action> actions_;
    int acting_ = 0;
    QTimer timer_;
};

// The desktop's dialog once it is on screen, or null when it does not come up.
platform::qt::DialogWindow* shownDialog(platform::qt::Desktop& desktop);
// Runs STARTDIALOG on a program thread of its own; `dialog` becomes its window once it is shown.
std::unique_ptr<ProgramThread> showStartDialog(platform::qt::Desktop& desktop, int& status,
                                               platform::qt::DialogWindow*& dialog);
// Clicks a control as a person would: a radio button on its indicator, anything else in its middle.
void click(QWidget* control);
// Spins until the dialog takes input again, after the program has answered a click.
bool waitForInput(platform::qt::DialogWindow* dialog);
// Clicks a control that has a callback and waits until the program has answered the click.
bool clickAnswered(platform::qt::DialogWindow* dialog, int controlId);
// Presses a key as a person would: it goes to the widget that has the focus.
void press(QWidget* window, Qt::Key key);
// The text a label, button or group box shows.
QString shownText(const QWidget* control);
// The file-name box of Qt's own file dialog.
QLineEdit* nameBox(QFileDialog& dialog);
// Types a name into the file-name box and presses Enter, as a person confirms a name.
void confirm(QFileDialog& dialog, const QString& name);
// A frame placed as the program asks for it: at the top-left, as small as allowed.
void createFrame(platform::qt::Desktop& desktop);

// Calls `action` with each window of the class as it is shown, from within its showing (before
// whatever showed it goes on), for the life of the object.
template <class Window>
class OnShow : public QObject {
public:
    explicit OnShow(std::function<void(Window&)> action) : action_(std::move(action))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OnShow() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* window = dynamic_cast<Window*>(watched))
                action_(*window);
        }
        return false;
    }

private:
    std::function<void(Window&)> action_;
};

// Puts the process's current directory back as it was.
class CurrentDirectoryKept {
public:
    CurrentDirectoryKept() : saved_(QDir::currentPath()) {}
    ~CurrentDirectoryKept() { QDir::setCurrent(saved_); }
    CurrentDirectoryKept(const CurrentDirectoryKept&) = delete;
    CurrentDirectoryKept& operator=(const CurrentDirectoryKept&) = delete;

private:
    QString saved_;
};

// An empty file made at the path; false when it cannot be.
bool touch(const QString& path);

// A desktop with its frame, over a fresh temporary folder made the current directory, for the
// life of the object.
class DesktopInFolder {
public:
    DesktopInFolder();
    ~DesktopInFolder();
    DesktopInFolder(const DesktopInFolder&) = delete;
    DesktopInFolder& operator=(const DesktopInFolder&) = delete;

    platform::qt::Desktop& desktop() { return *desktop_; }
    // The folder's canonical path; empty when it could not be made.
    const QString& root() const { return root_; }

private:
    CurrentDirectoryKept kept_;
    QTemporaryDir folder_;
    QString root_;
    std::unique_ptr<platform::qt::Desktop> desktop_;
};

}  // namespace qttest
