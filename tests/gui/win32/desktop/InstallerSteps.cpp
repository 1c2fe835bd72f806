#include "InstallerSteps.h"

#include <windows.h>

#include <map>

#include "DesktopChecks.h"
#include "DesktopProgram.h"
#include "Screenshot.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

using platform::win32::utf8;

const std::wstring TITLE = L"Установка Quorvex";
constexpr DWORD CANCELLED_BY_USER = 1602;  // ERROR_INSTALL_USEREXIT
constexpr DWORD FAILED = 1603;             // ERROR_INSTALL_FAILURE

// The texts of the dialog's visible controls that have one, one a line.
std::wstring textsOf(HWND dialog)
{
    std::wstring texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (const std::wstring text = textOf(child); IsWindowVisible(child) && !text.empty())
            texts += text + L"\n";
    return texts;
}

// The same on one line, for a message.
std::string oneLine(HWND dialog)
{
    std::string texts = utf8(textsOf(dialog));
    for (std::size_t end = texts.find('\n'); end != std::string::npos; end = texts.find('\n', end))
        texts.replace(end, 1, end + 1 == texts.size() ? "" : " | ");
    return texts;
}

// Every dialog msiexec shows, with its texts, for a failure's message.
std::string shown(const DesktopProgram& setup)
{
    std::string windows;
    for (const HWND window : windowsOf(setup.id()))
        windows += " [\"" + utf8(textOf(window)) + "\": " + oneLine(window) + "]";
    return windows.empty() ? setup.describe() : "msiexec shows" + windows;
}

// The setup's window that shows the text, once it has the keyboard: one of its dialogs, titled
// so, or (`box`) a message box, whose title is the system's.
HWND step(const DesktopProgram& setup, const std::wstring& text, bool box = false)
{
    const auto probe = [&]() -> HWND {
        for (const HWND window : windowsOf(setup.id()))
            if ((box || textOf(window) == TITLE) && textsOf(window).find(text) != std::wstring::npos
                && GetForegroundWindow() == window)
                return window;
        return nullptr;
    };
    try {
        return waitForWindow("the dialog \"" + utf8(text) + "\" in the foreground", probe);
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + "; " + shown(setup));
    }
}

// Types the key on the dialog and waits until it has gone.
void leave(HWND dialog, WORD key, const std::string& what)
{
    typeKey(key);
    waitUntil(what, [dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

}  // namespace

void runInstaller(const std::filesystem::path& package, InstallerRun run, const std::filesystem::path& picture,
                  const std::function<void(const std::string&)>& say)
{
    // What each run shows first (none: an uninstall asks nothing before its work; a refusal says
    // why in a box), the key that answers it, what it shows last, and how msiexec ends.
    struct Steps {
        const wchar_t* first;
        bool firstInABox;
        WORD key;
        const wchar_t* last;
        DWORD status;
    };
    static const std::map<InstallerRun, Steps> runs = {
        {InstallerRun::Install, {L"Нажмите «Установить»", false, VK_RETURN, L" установлен\n", 0}},
        {InstallerRun::Remove, {L"уже установлен", false, VK_RETURN, L"Quorvex удалён\n", 0}},
        {InstallerRun::Cancel, {L"Нажмите «Установить»", false, VK_ESCAPE, L"Работа прервана\n", CANCELLED_BY_USER}},
        {InstallerRun::Uninstall, {nullptr, false, 0, L"Quorvex удалён\n", 0}},
        {InstallerRun::Refused,
         {L"Установлена более новая версия Quorvex", true, VK_RETURN, L"Работа не удалась\n", FAILED}},
    };
    const Steps& steps = runs.at(run);

    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const DesktopProgram setup(std::filesystem::path(system) / L"msiexec.exe", system,
                               (run == InstallerRun::Uninstall ? L"/x \"" : L"/i \"") + package.wstring() + L"\"");
    bool drawn = picture.empty();
    const auto shows = [&](HWND dialog) {
        say("msiexec shows \"" + oneLine(dialog) + "\"");
        if (!drawn) {
            writePicture(dialog, picture);
            say("drawn into " + utf8(picture.wstring()));
            drawn = true;
        }
    };

    if (steps.first) {
        const HWND opening = step(setup, steps.first, steps.firstInABox);
        shows(opening);
        leave(opening, steps.key, "the first dialog to go on a key");
    }
    const HWND end = step(setup, steps.last);
    shows(end);
    leave(end, VK_RETURN, "the last dialog to close on Enter");

    const DWORD status = setup.waitForEnd();
    expect(status == steps.status,
           "msiexec ended with " + std::to_string(status) + ", not " + std::to_string(steps.status));
}

}  // namespace gui_test
