/*
 * Plays the person at the dialogs from queues the test fills beforehand. The code under test
 * builds the dialog and registers callbacks, then runModal hands control to the next session,
 * which calls click to reach those callbacks. The open-file dialog answers from its own queue and
 * records each request.
 */
#include "ScriptedDialogs.h"

#include "job/StartDialog.h"

namespace {

// The other button of a radio pair, or 0.
int partnerOf(int controlId)
{
    switch (controlId) {
    case ID_WINDOWS_TO_DOS:
        return ID_DOS_TO_WINDOWS;
    case ID_DOS_TO_WINDOWS:
        return ID_WINDOWS_TO_DOS;
    case ID_SINGLE_FILE:
        return ID_MASS_PROCESSING;
    case ID_MASS_PROCESSING:
        return ID_SINGLE_FILE;
    default:
        return 0;
    }
}

}  // namespace

bool ScriptedDialog::build(int templateId)
{
    ++builds;
    lastTemplate = templateId;
    // A new build starts with blank controls, but queued sessions stay, so they can be set up
    // before it.
    texts.clear();
    radios.clear();
    callbacks.clear();
    return buildSucceeds;
}

void ScriptedDialog::onClick(int controlId, platform::ClickCallback callback) { callbacks[controlId] = callback; }

void ScriptedDialog::setText(int controlId, const std::string& text) { texts[controlId] = text; }

void ScriptedDialog::setRadio(int controlId, bool selected) { radios[controlId] = selected; }

bool ScriptedDialog::radio(int controlId) { return radios[controlId]; }

int ScriptedDialog::runModal()
{
    if (sessions.empty())
        return ID_LEAVE;
    // Taken off the queue before it runs, so a session may itself queue more or show the dialog
    // again.
    Session session = std::move(sessions.front());
    sessions.pop_front();
    return session(*this);
}

void ScriptedDialog::click(int controlId)
{
    // The radio pair changes before the callback runs, so the callback sees the new choice.
    if (const int partner = partnerOf(controlId)) {
        radios[controlId] = true;
        radios[partner] = false;
    }
    if (const auto callback = callbacks.find(controlId); callback != callbacks.end())
        callback->second(*this, controlId, platform::CALLBACK_CLICK);
}

std::optional<std::string> ScriptedOpenFileDialog::pick(const platform::OpenFileRequest& request)
{
    requests.push_back(request);
    if (answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
