// The desktop program started for a test, and its windows.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

namespace gui_test {

class DesktopProgram {
public:
    // Starts the program with the folder as its current directory.
    DesktopProgram(const std::filesystem::path& program, const std::filesystem::path& folder);
    // Ends the program if it still runs, and what it started (Notepad), so that no test leaves
    // a window behind.
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    DWORD id() const { return process_.dwProcessId; }
    // The frame window, once it is shown.
    HWND frame() const;
    // The start dialog once it is shown, other than `previous` (the one of an earlier showing).
    HWND startDialog(HWND previous = nullptr) const;
    // A dialog of the program's with this title (a message box is "Quorvex"), once it is shown.
    HWND dialogTitled(const std::wstring& title) const;
    // The progress window of a job, once it is shown.
    HWND progressWindow() const;
    // The exit status once the program has ended.
    DWORD waitForEnd() const;

private:
    // Waits for the window the probe finds; when it never comes, says what the program shows.
    HWND waitFor(const std::string& what, const std::function<HWND()>& probe) const;
    std::string describe() const;

    HANDLE job_ = nullptr;
    PROCESS_INFORMATION process_{};
};

}  // namespace gui_test
