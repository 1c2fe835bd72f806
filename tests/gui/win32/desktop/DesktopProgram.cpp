/*
 * Starts the program inside a job object, finds its windows by process id and class, and ends it
 * together with what it started. The window lookups go through waitFor, which polls a probe until
 * it yields a window and on failure adds what the program shows or how it ended. The handles live
 * as long as the object, so it must outlive any use of them.
 */
#include "DesktopProgram.h"

#include "job/StartDialog.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {

DesktopProgram::DesktopProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                               const std::wstring& arguments)
    : job_(CreateJobObjectW(nullptr, nullptr))
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends the processes still in it, which is how a Notepad
    // left open goes away.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    // The quotes keep a path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write to its command line, hence the modifiable buffer. The process
    // starts suspended so that it is in the job before it can start another.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.c_str(), &startup, &process_)) {
        // The error is saved before CloseHandle can change it. The job is closed by hand because a
        // constructor that throws gets no destructor call.
        const DWORD error = GetLastError();
        CloseHandle(job_);
        throw Failure("cannot start " + platform::win32::utf8(program.wstring()) + " (error " + std::to_string(error)
                      + ")");
    }
    AssignProcessToJobObject(job_, process_.hProcess);
    // From here on the processes it starts join the job too.
    ResumeThread(process_.hThread);
}

DesktopProgram::~DesktopProgram()
{
    // A timeout of 0 only asks whether the program still runs. If so, it is ended with status 99
    // and given up to five seconds to go.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    // Closed last: this ends what the program had started.
    CloseHandle(job_);
}

HWND DesktopProgram::waitFor(const std::string& what, const std::function<HWND()>& probe) const
{
    try {
        return waitForWindow(what, probe);
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + "; " + describe());
    }
}

std::string DesktopProgram::describe() const
{
    DWORD status = 0;
    // The status is trusted only after the process is known to have ended, as a running one also
    // yields a value.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process_.hProcess, &status))
        return "the program has ended with status " + std::to_string(status);
    std::string shown;
    for (const HWND window : windowsOf(id()))
        shown += " [" + platform::win32::utf8(className(window)) + " \"" + platform::win32::utf8(textOf(window))
                 + "\"]";
    return shown.empty() ? "the program shows no window" : "the program shows" + shown;
}

HWND DesktopProgram::frame() const
{
    return waitFor("the frame window", [this]() -> HWND {
        // Each call searches and waits anew, so the handle is never a stored one.
        const auto found = windowsOf(id(), L"QuorvexFrame", L"Quorvex");
        return found.empty() ? nullptr : found.front();
    });
}

HWND DesktopProgram::startDialog(HWND previous) const
{
    return waitFor("the start dialog", [this, previous]() -> HWND {
        // Message boxes and file dialogs share the class #32770, so the object button tells the
        // start dialog apart. A disabled one is passed over, as it has a pick or a box open over
        // it. With no previous dialog, nothing is excluded.
        for (const HWND dialog : windowsOf(id(), L"#32770", L""))
            if (dialog != previous && GetDlgItem(dialog, ID_PICK_OBJECT) && IsWindowEnabled(dialog))
                return dialog;
        return nullptr;
    });
}

HWND DesktopProgram::dialogTitled(const std::wstring& title) const
{
    return waitFor("a window titled \"" + platform::win32::utf8(title) + "\"", [this, &title]() -> HWND {
        // If several dialogs carry the title, the first one listed is taken.
        const auto found = windowsOf(id(), L"#32770", title);
        return found.empty() ? nullptr : found.front();
    });
}

HWND DesktopProgram::progressWindow() const
{
    return waitFor("the progress window", [this]() -> HWND {
        const auto found = windowsOf(id(), L"QuorvexProgress", L"Quorvex: перекодировка");
        return found.empty() ? nullptr : found.front();
    });
}

DWORD DesktopProgram::waitForEnd() const
{
    // PATIENCE is passed on as a number of milliseconds.
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(PATIENCE.count())) != WAIT_OBJECT_0)
        throw Failure("the program did not end");
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
}

}  // namespace gui_test
