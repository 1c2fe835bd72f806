#include "gui/win32/MessageBox.h"

#include "platform/UserInterface.h"
#include "gui/win32/ShownText.h"

namespace platform::win32 {

namespace {

struct ButtonText {
    int id;
    const wchar_t* text;
};
// The buttons speak Russian whatever language the system speaks.
constexpr ButtonText BUTTON_TEXTS[] = {{IDOK, L"ОК"}, {IDCANCEL, L"Отмена"}, {IDYES, L"Да"}, {IDNO, L"Нет"}};

LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        for (const ButtonText& button : BUTTON_TEXTS) {
            if (const HWND control = GetDlgItem(box, button.id))
                SetWindowTextW(control, button.text);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// For the life of the object, boxes this thread shows get the Russian button texts.
class RussianButtons {
public:
    RussianButtons() : hook_(SetWindowsHookExW(WH_CBT, renameButtons, nullptr, GetCurrentThreadId())) {}
    ~RussianButtons()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
    }
    RussianButtons(const RussianButtons&) = delete;
    RussianButtons& operator=(const RussianButtons&) = delete;

private:
    HHOOK hook_;
};

}  // namespace

int showMessageBox(HWND owner, const std::string& text, const std::string& title, unsigned style)
{
    if ((style & MB_SYSTEMMODAL) == 0)
        style |= MB_TASKMODAL;
    // The box takes the keyboard as it comes up, from whichever of the program's threads shows it.
    style |= MB_SETFOREGROUND;
    const RussianButtons buttons;
    return MessageBoxW(owner, shown(text).c_str(), shown(title).c_str(), style);
}

}  // namespace platform::win32
