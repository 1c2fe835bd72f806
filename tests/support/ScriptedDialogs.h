// The start dialog and the open-file dialog as a person would work them, for tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/UserInterface.h"

class ScriptedDialog final : public platform::DialogService {
public:
    // One showing of the dialog: what the person does, then the id of the button that ends it.
    using Session = std::function<int(ScriptedDialog&)>;

    bool build(int templateId) override;
    void onClick(int controlId, platform::ClickCallback callback) override;
    void setText(int controlId, const std::string& text) override;
    void setRadio(int controlId, bool selected) override;
    bool radio(int controlId) override;
    // Runs the next queued session; with none left the person leaves (button 2).
    int runModal() override;

    // A click: selects a radio button (clearing its partner), then runs the control's callback.
    void click(int controlId);

    bool buildSucceeds = true;
    int builds = 0;
    int lastTemplate = 0;
    std::deque<Session> sessions;
    std::map<int, std::string> texts;
    std::map<int, bool> radios;
    std::map<int, platform::ClickCallback> callbacks;
};

class ScriptedOpenFileDialog final : public platform::OpenFileDialog {
public:
    // The next queued answer (a path, or nothing for cancel); with none left, cancel.
    std::optional<std::string> pick(const platform::OpenFileRequest& request) override;

    std::deque<std::optional<std::string>> answers;
    std::vector<platform::OpenFileRequest> requests;
};

// Every field of a request, for comparing two of them.
inline auto fieldsOf(const platform::OpenFileRequest& request)
{
    return std::make_tuple(request.title, request.filterDescription, request.filterPattern, request.initialFolder,
                           request.initialName, request.flags, request.defaultExtension);
}
