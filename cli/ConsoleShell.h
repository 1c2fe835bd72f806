// The window shell of the batch front end: message boxes become lines on standard output.
#pragma once

#include "platform/UserInterface.h"

class ConsoleShell final : public platform::WindowShell {
public:
    void requestPlacement(const platform::PlacementRequest&) override {}
    int setExitBehaviour(int behaviour) override;
    platform::WindowHandle frameWindow() override { return nullptr; }
    // Prints the text a line at a time, leaving out empty lines and the question about the
    // work log, and answers No: the console never offers the work log.
    int messageBox(const std::string& text, const std::string& title, unsigned style) override;
    void stop(int exitStatus) override { exitStatus_ = exitStatus; }

    int exitStatus() const { return exitStatus_; }

private:
    int exitBehaviour_ = platform::EXIT_ASK;
    int exitStatus_ = 0;
};
