// The open-file dialog on Qt: Qt's own file dialog, shown on the GUI thread for the program's thread.
#pragma once

#include <QString>

#include "platform/UserInterface.h"

namespace platform::qt {

class WindowShell;

class OpenFileDialog final : public platform::OpenFileDialog {
public:
    explicit OpenFileDialog(WindowShell& shell) : shell_(shell) {}

    // File-must-exist accepts only an existing file; path-must-exist accepts any name in an
    // existing folder, so that a folder is picked by confirming a preset name in it, and takes a
    // folder typed or selected as the pick (the preset name then stands in the folder). A confirmed
    // pick makes its folder the process's current directory, and the next pick opens there
    // (the request's initial folder serves until then). Every word shown is Russian.
    std::optional<std::string> pick(const platform::OpenFileRequest& request) override;

private:
    WindowShell& shell_;
    QString lastPickFolder_;  // GUI thread
};

}  // namespace platform::qt
