/*
 * Runs the program on its own thread while this one runs Qt's event loop, and decides when the
 * application ends. Requests from the program cross to the GUI thread and wait there for an
 * answer, so the state below is touched on that thread only. run() starts the program; its end and
 * the closing of the frame meet in frameClosed(), programEnded() and end().
 */
#include "gui/qt/WindowShell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>

#include "gui/qt/GuiThread.h"
#include "gui/qt/MessageBox.h"
#include "gui/qt/Resources.h"

namespace platform::qt {

class WindowShell::Frame final : public QMainWindow {
public:
    explicit Frame(WindowShell& shell) : shell_(shell) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The frame does not close by itself; the shell hides it when the time has come.
        event->ignore();
        shell_.frameClosed();
    }

private:
    WindowShell& shell_;
};

WindowShell::WindowShell() = default;

WindowShell::~WindowShell()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    if (program_.joinable())
        program_.join();
}

void WindowShell::requestPlacement(const platform::PlacementRequest& request)
{
    runOnGuiThread([this, &request] {
        // Kept even when there is no frame yet: createFrame() applies it later.
        placement_ = request;
        if (frame_)
            place(request);
    });
}

int WindowShell::setExitBehaviour(int behaviour)
{
    return runOnGuiThread([this, behaviour] {
        const int previous = exitBehaviour_;
        // A value out of range changes nothing, yet the present behaviour is still returned.
        if (behaviour >= platform::EXIT_ASK && behaviour <= platform::EXIT_KEEP_OPEN)
            exitBehaviour_ = behaviour;
        return previous;
    });
}

platform::WindowHandle WindowShell::frameWindow()
{
    return runOnGuiThread([this] { return static_cast<platform::WindowHandle>(frame()); });
}

int WindowShell::messageBox(const std::string& text, const std::string& title, unsigned style)
{
    // While silent, the answer is 0 at once, so a closing program is not held up by a box.
    return runOnGuiThread([&] { return silent_ ? 0 : showMessageBox(frame_.get(), text, title, style); });
}

void WindowShell::stop(int exitStatus)
{
    runOnGuiThread([this, exitStatus] { stopStatus_ = exitStatus; });
}

QMainWindow* WindowShell::frame() const { return frame_.get(); }

void WindowShell::createFrame()
{
    frame_ = std::make_unique<Frame>(*this);
    frame_->setWindowTitle(QString::fromUtf8(platform::MESSAGE_TITLE));
    frame_->setWindowIcon(applicationIcon());
    place(placement_.value_or(platform::PlacementRequest{}));
}

void WindowShell::place(const platform::PlacementRequest& request)
{
    switch (request.kind) {
    case 1:
        frame_->showMinimized();
        break;
    case 2:
        frame_->showMaximized();
        break;
    case 4:
        // A window is at least one pixel wide and high (a window system may want more).
        frame_->move(request.x, request.y);
        frame_->resize(std::max<int>(request.width, 1), std::max<int>(request.height, 1));
        frame_->showNormal();
        break;
    default:
        frame_->showNormal();
        break;
    }
}

int WindowShell::run(std::function<void()> program)
{
    programRunning_ = true;
    program_ = std::thread([this, program = std::move(program)] {
        program();
        // Queued rather than blocking: programEnded() joins this thread, and each would otherwise
        // wait for the other.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { programEnded(); }, Qt::QueuedConnection);
    });
    const int status = QCoreApplication::exec();
    // The loop ends only after the program has, unless it was quit from elsewhere: then the
    // program is wound down, its requests answered at once, until it comes to its end.
    if (programRunning_) {
        frameClosed();
        // Events must still be handled here, because the program's thread may be blocked in a
        // request and its end arrives as an event too.
        while (programRunning_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return status;
}

void WindowShell::frameClosed()
{
    if (!programRunning_) {
        end(stopStatus_.value_or(0));
        return;
    }
    // A second close while the program winds down must not run the handlers again.
    if (closing_)
        return;
    closing_ = true;
    silent_ = true;
    for (const auto& handler : closingHandlers_)
        handler();
    // silent_ is read again because a handler may have asked for reports to go on; the frame then
    // stays visible.
    if (frame_ && silent_)
        frame_->hide();
}

void WindowShell::programEnded()
{
    program_.join();
    programRunning_ = false;
    if (closing_) {
        end(0);
        return;
    }
    switch (exitBehaviour_) {
    case platform::EXIT_KEEP_OPEN:
        // The frame stays up, and closing it later ends the loop through frameClosed(). Any answer
        // but Yes below has the same effect.
        return;
    case platform::EXIT_ASK:
        if (showMessageBox(frame_.get(), platform::CLOSE_WINDOW_QUESTION, platform::MESSAGE_TITLE,
                           platform::BOX_YESNO | platform::BOX_ICONQUESTION)
            != platform::ANSWER_YES)
            return;
        break;
    default:
        break;
    }
    end(stopStatus_.value_or(0));
}

void WindowShell::end(int exitStatus)
{
    if (frame_)
        frame_->hide();
    QCoreApplication::exit(exitStatus);
}

}  // namespace platform::qt
