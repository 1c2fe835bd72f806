// Installs a scripted shell, start dialog and open-file dialog for the life of the object.
// Text files and the program run stay the real POSIX ones.
#pragma once

#include "ScriptedDialogs.h"
#include "ScriptedShell.h"

class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    ScriptedShell shell;
    ScriptedDialog dialog;
    ScriptedOpenFileDialog openFileDialog;

private:
    platform::Services previous_;
};
