// The open-file dialog on Win32: GetOpenFileNameW on the calling thread, owned by the frame.
#pragma once

#include "platform/UserInterface.h"

namespace platform::win32 {

class WindowShell;

class OpenFileDialog final : public platform::OpenFileDialog {
public:
    explicit OpenFileDialog(WindowShell& shell) : shell_(shell) {}

    // A confirmed pick leaves the current directory at the chosen file's folder.
    std::optional<std::string> pick(const platform::OpenFileRequest& request) override;

private:
    WindowShell& shell_;
};

}  // namespace platform::win32
