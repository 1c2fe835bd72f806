/*
 * Records what the program asks of the window shell and answers at once, without showing anything.
 */
#include "ScriptedShell.h"

void ScriptedShell::requestPlacement(const platform::PlacementRequest& request) { placements.push_back(request); }

int ScriptedShell::setExitBehaviour(int behaviour)
{
    // The last behaviour set counts as the current one, and EXIT_ASK stands for it before the
    // first call.
    const int previous = exitBehaviours.empty() ? platform::EXIT_ASK : exitBehaviours.back();
    exitBehaviours.push_back(behaviour);
    return previous;
}

platform::WindowHandle ScriptedShell::frameWindow() { return this; }

int ScriptedShell::messageBox(const std::string& text, const std::string& title, unsigned style)
{
    messages.push_back({text, title, style});
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no answer queued, a Yes/No box is declined.
    return (style & platform::BOX_YESNO) != 0 ? platform::ANSWER_NO : platform::ANSWER_OK;
}

void ScriptedShell::stop(int status)
{
    ++stopCount;
    exitStatus = status;
}
