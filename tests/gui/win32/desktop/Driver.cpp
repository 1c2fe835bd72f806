// Drives the desktop program under Wine (or Windows) as a person would, through its real start
// dialog, message boxes and open-file dialogs:
//   quorvex-gui-driver test QUORVEX.EXE              one single-file job, one mass job, then Esc;
//                                                    then a job stopped, by the keyboard alone
//   quorvex-gui-driver screenshot QUORVEX.EXE OUT.png  the first start dialog as the system draws it
//   quorvex-gui-driver installer PACKAGE.msi install|remove|cancel|uninstall|refused [OUT.png]
//                                                    the installer's dialogs by the keyboard; the
//                                                    first one drawn into OUT.png
// Prints what it checked; on a failed check it says what it expected and found, and exits with 1.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "DesktopJobs.h"
#include "DesktopKeys.h"
#include "InstallerSteps.h"
#include "Screenshot.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

using namespace gui_test;

namespace {

void say(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int usage()
{
    say("usage: quorvex-gui-driver test QUORVEX.EXE | screenshot QUORVEX.EXE OUTPUT.png"
        " | installer PACKAGE.msi install|remove|cancel|uninstall|refused [OUTPUT.png]");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 3)
        return usage();
    const std::wstring mode = argv[1];
    const std::filesystem::path program = std::filesystem::absolute(argv[2]).make_preferred();
    try {
        if (mode == L"test" && argc == 3) {
            runDesktopJobs(program, say);
            runKeyboardJobs(program, say);
            say("desktop test passed");
            return 0;
        }
        if (mode == L"screenshot" && argc == 4) {
            drawStartDialog(program, std::filesystem::absolute(argv[3]).make_preferred());
            say("start dialog drawn into " + platform::win32::utf8(argv[3]));
            return 0;
        }
        if (mode == L"installer" && (argc == 4 || argc == 5)) {
            const std::wstring run = argv[3];
            const std::map<std::wstring, InstallerRun> runs = {{L"install", InstallerRun::Install},
                                                               {L"remove", InstallerRun::Remove},
                                                               {L"cancel", InstallerRun::Cancel},
                                                               {L"uninstall", InstallerRun::Uninstall},
                                                               {L"refused", InstallerRun::Refused}};
            if (runs.count(run) == 0)
                return usage();
            runInstaller(program, runs.at(run),
                         argc == 5 ? std::filesystem::absolute(argv[4]).make_preferred() : std::filesystem::path(),
                         say);
            say("installer " + platform::win32::utf8(run) + " passed");
            return 0;
        }
        return usage();
    } catch (const std::exception& failure) {
        say(std::string("desktop test FAILED: ") + failure.what());
        return 1;
    }
}
