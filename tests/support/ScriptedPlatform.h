// Installs a scripted shell, start dialog and open-file dialog for the life of the object.
// The system layer stays the build's own.
#pragma once

#include "ScriptedDialogs.h"
#include "ScriptedShell.h"

class ScriptedPlatform {
public:
    ScriptedShell shell;
    ScriptedDialog dialog;
    ScriptedOpenFileDialog openFileDialog;

private:
    const platform::InstalledServices installed_{
        {.shell = &shell, .dialog = &dialog, .openFileDialog = &openFileDialog}};
};
