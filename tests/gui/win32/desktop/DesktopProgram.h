// The desktop program started for a test, and its windows.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

namespace gui_test {

class DesktopProgram {
public:
    // Starts the program with the folder as its current directory, and the arguments after its
    // name on its command line.
    DesktopProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                   const std::wstring& arguments = {});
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
    // What the program shows (or how it ended), for a failure's message.
    std::string describe() const;

private:
    // Waits for the window the probe finds; when it never comes, says what the program shows.
    HWND waitFor(const std::string& what, const std::function<HWND()>& probe) const;

    HANDLE job_ = nullptr;
    PROCESS_INFORMATION process_{};
};

}  // namespace gui_test
