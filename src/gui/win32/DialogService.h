// The dialog service on Win32: the system's dialog manager runs the template resource modally on
// the calling (the program's) thread; clicks arrive as WM_COMMAND and the callbacks run there.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <string>

#include "platform/UserInterface.h"

namespace platform::win32 {

class WindowShell;

class DialogService final : public platform::DialogService {
public:
    DialogService(WindowShell& shell, HINSTANCE instance);
    DialogService(const DialogService&) = delete;
    DialogService& operator=(const DialogService&) = delete;

    // All on the program's thread. Before and after the modal run, texts and radio states are
    // kept here; the run starts from them and leaves the radio states as the dialog ended.
    bool build(int templateId) override;
    void onClick(int controlId, platform::ClickCallback callback) override;
    void setText(int controlId, const std::string& text) override;
    void setRadio(int controlId, bool selected) override;
    bool radio(int controlId) override;
    int runModal() override;

    // The dialog window while it runs, or null; readable from any thread.
    HWND window() const { return open_.load(); }

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void started(HWND window);
    void clicked(HWND window, int controlId);
    void runCallback(HWND window, int controlId, platform::ClickCallback callback);
    void finish(HWND window, int controlId);

    WindowShell& shell_;
    HINSTANCE instance_;
    int templateId_ = 0;
    bool built_ = false;
    std::map<int, platform::ClickCallback> callbacks_;
    std::map<int, std::wstring> texts_;
    std::map<int, bool> radios_;
    bool inCallback_ = false;
    std::atomic<HWND> open_{nullptr};
};

}  // namespace platform::win32
