// The window shell on Qt: the frame window and its event loop on the main thread, the program on
// a thread of its own, message boxes, exit behaviour and stop.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/UserInterface.h"

namespace platform::qt {

class WindowShell final : public platform::WindowShell {
public:
    // On the GUI thread, with the application object made.
    WindowShell();
    ~WindowShell() override;
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Callable from either thread; a request from the program's thread waits for the GUI thread.
    void requestPlacement(const platform::PlacementRequest& request) override;
    int setExitBehaviour(int behaviour) override;
    platform::WindowHandle frameWindow() override;
    int messageBox(const std::string& text, const std::string& title, unsigned style) override;
    void stop(int exitStatus) override;

    // GUI thread. Creates the frame titled "Quorvex" without a menu bar, applies the kept
    // placement request and shows it.
    void createFrame();
    QMainWindow* frame() const;
    // Starts the program on its own thread and runs the event loop until the process is to end;
    // returns the exit status.
    int run(std::function<void()> program);
    // GUI thread only (as is all of the shell's state).
    // True once the frame has been closed while the program still runs: from then on the shell
    // shows no dialog (and no message box, unless a handler keeps reporting) and waits for the
    // program to come to its stop.
    bool closing() const { return closing_; }
    // True from run() until the program's thread has ended.
    bool programRunning() const { return programRunning_; }
    // Called on the GUI thread when closing begins.
    void onClosing(std::function<void()> handler) { closingHandlers_.push_back(std::move(handler)); }
    // From a closing handler: message boxes are still shown (the report of a job under way)
    // until the program comes to its stop; only the start dialog and the picker stay away.
    void keepReporting() { silent_ = false; }

private:
    class Frame;

    void place(const platform::PlacementRequest& request);
    void frameClosed();
    void programEnded();
    void end(int exitStatus);

    std::unique_ptr<Frame> frame_;
    std::optional<platform::PlacementRequest> placement_;
    int exitBehaviour_ = platform::EXIT_ASK;
    std::optional<int> stopStatus_;
    bool programRunning_ = false;
    bool closing_ = false;
    bool silent_ = false;  // closing, and no box is shown any more
    std::vector<std::function<void()>> closingHandlers_;
    std::thread program_;
};

}  // namespace platform::qt
