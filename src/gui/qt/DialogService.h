// The dialog service on Qt. The dialog's widgets live on the GUI thread; its modal run is a loop
// on the program's thread that waits for what the person does and runs the click callbacks there.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/UserInterface.h"
#include "gui/qt/DialogWindow.h"

namespace platform::qt {

class WindowShell;

class DialogService final : public platform::DialogService {
public:
    // On the GUI thread. The dialog is owned by the shell's frame window.
    explicit DialogService(WindowShell& shell);
    ~DialogService() override;
    DialogService(const DialogService&) = delete;
    DialogService& operator=(const DialogService&) = delete;

    // Program's thread (or the GUI thread, except runModal).
    bool build(int templateId) override;
    void onClick(int controlId, platform::ClickCallback callback) override;
    void setText(int controlId, const std::string& text) override;
    void setRadio(int controlId, bool selected) override;
    bool radio(int controlId) override;
    int runModal() override;

    // GUI thread: the window of the latest build, or null.
    DialogWindow* window() const { return window_.get(); }
    // GUI thread, before the first build: what Esc does while a callback runs (see DialogWindow).
    void onEscapeWhileBusy(std::function<void()> action) { escapeWhileBusy_ = std::move(action); }

private:
    void arrived(const DialogWindow::Activation& activation);
    DialogWindow::Activation nextActivation();

    WindowShell& shell_;
    std::map<int, platform::ClickCallback> callbacks_;  // program's thread

    std::mutex mutex_;
    std::condition_variable arrival_;
    std::deque<DialogWindow::Activation> activations_;  // GUI thread to program's thread

    std::unique_ptr<DialogWindow> window_;   // GUI thread
    std::function<void()> escapeWhileBusy_;  // GUI thread
};

}  // namespace platform::qt
