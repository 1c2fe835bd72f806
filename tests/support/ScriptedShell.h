// A window shell for tests: records every request and message box, answers from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

struct RecordedMessage {
    std::string text;
    std::string title;
    unsigned style = 0;
};

class ScriptedShell final : public platform::WindowShell {
public:
    void requestPlacement(const platform::PlacementRequest& request) override;
    int setExitBehaviour(int behaviour) override;
    platform::WindowHandle frameWindow() override;
    // The next queued answer; with none left, ANSWER_NO for a Yes/No box and ANSWER_OK otherwise.
    int messageBox(const std::string& text, const std::string& title, unsigned style) override;
    void stop(int exitStatus) override;

    std::deque<int> answers;
    std::vector<RecordedMessage> messages;
    std::vector<platform::PlacementRequest> placements;
    std::vector<int> exitBehaviours;
    int stopCount = 0;
    int exitStatus = -1;
};
