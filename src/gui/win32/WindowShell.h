// The window shell on Win32: the frame window and its message loop on the main thread, the
// program on a thread of its own, message boxes, exit behaviour and stop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/UserInterface.h"

namespace platform::win32 {

class WindowShell final : public platform::WindowShell {
public:
    // On the main thread.
    explicit WindowShell(HINSTANCE instance);
    ~WindowShell() override;
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Callable from either thread.
    void requestPlacement(const platform::PlacementRequest& request) override;
    int setExitBehaviour(int behaviour) override;
    platform::WindowHandle frameWindow() override;
    // MessageBoxW on the calling thread, owned by the frame.
    int messageBox(const std::string& text, const std::string& title, unsigned style) override;
    void stop(int exitStatus) override;

    // Main thread. Creates the frame titled "Quorvex" without a menu, applies the kept placement
    // request and shows it; false when the frame cannot be created.
    bool createFrame();
    // Main thread. Starts the program on its own thread and runs the frame's message loop until
    // the process is to end; returns the exit status.
    int run(std::function<void()> program);

    HWND frame() const { return frame_.load(); }
    // True once the frame was closed while the program still runs: from then on the shell shows
    // nothing more and waits for the program to come to its stop.
    bool closing() const { return closing_.load(); }
    // Called on the main thread when closing begins. Register before run().
    void onClosing(std::function<void()> handler) { closingHandlers_.push_back(std::move(handler)); }
    // From a closing handler: message boxes are still shown (the report of a job under way)
    // and the frame stays until the program has come to its end.
    void keepReporting() { silent_ = false; }
    // Runs the task on the main thread and waits for it (at once when called there). Once the
    // frame is gone nothing runs.
    void runOnMainThread(const std::function<void()>& task);
    // Main thread. Tab, Enter and Esc in this window go through the dialog manager while it
    // lives (null: none).
    void routeKeysTo(HWND window) { keyWindow_ = window; }
    // Main thread. While held, the keys typed to this thread's windows (all but Esc, which stops
    // what runs) wait; releaseKeysTo posts them, in the order typed, to the window that takes the
    // keyboard back (null: they are dropped).
    void holdKeys() { holdingKeys_ = true; }
    void releaseKeysTo(HWND window);

private:
    static LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void place(HWND window, const platform::PlacementRequest& request);
    void frameClosed();
    void programEnded();
    void end(int exitStatus);

    HINSTANCE instance_;
    ATOM frameClass_ = 0;
    std::atomic<HWND> frame_{nullptr};
    std::atomic<bool> closing_{false};
    std::atomic<bool> silent_{false};  // closing, and no box is shown any more
    DWORD mainThread_;

    std::mutex mutex_;  // guards the three below
    std::optional<platform::PlacementRequest> placement_;
    int exitBehaviour_ = platform::EXIT_ASK;
    std::optional<int> stopStatus_;

    // Main thread only.
    bool programRunning_ = false;
    int exitStatus_ = 0;
    std::vector<std::function<void()>> closingHandlers_;
    HWND keyWindow_ = nullptr;
    bool holdingKeys_ = false;
    std::vector<MSG> heldKeys_;
    std::thread program_;
};

}  // namespace platform::win32
