// The Windows installer run interactively, by the keyboard alone, as a person would: its Russian
// dialogs come up in turn, Enter presses the button in focus, Esc cancels. Throws Failure on the
// first check that does not hold.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace gui_test {

enum class InstallerRun {
    Install,    // the welcome, Enter on «Установить», the end "Quorvex N установлен", Enter
    Remove,     // on an installed version: «Удалить» and Enter, the end "Quorvex удалён", Enter
    Cancel,     // the welcome, Esc, "Работа прервана", Enter; msiexec reports the cancel (1602)
    Uninstall,  // msiexec /x, as the list of installed programs asks: "Quorvex удалён", Enter
    Refused,    // beside a newer version: the box that says so, Enter, "Работа не удалась", Enter;
                // msiexec reports the failure (1603)
};

// msiexec /i PACKAGE (/x for Uninstall) through its dialogs; with a picture's path, the first
// dialog that waits for a key drawn there.
void runInstaller(const std::filesystem::path& package, InstallerRun run, const std::filesystem::path& picture,
                  const std::function<void(const std::string&)>& say);

}  // namespace gui_test
