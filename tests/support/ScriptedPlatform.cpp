/*
 * Puts the three scripted services in place of the installed ones and restores the earlier set on
 * destruction.
 */
#include "ScriptedPlatform.h"

ScriptedPlatform::ScriptedPlatform() : previous_(platform::installed())
{
    platform::Services services = previous_;
    services.shell = &shell;
    services.dialog = &dialog;
    services.openFileDialog = &openFileDialog;
    platform::install(services);
}

ScriptedPlatform::~ScriptedPlatform() { platform::install(previous_); }
