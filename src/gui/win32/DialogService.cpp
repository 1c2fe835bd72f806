#include "gui/win32/DialogService.h"

#include "text/Text.h"
#include "gui/PathDisplay.h"
#include "gui/win32/ShownText.h"
#include "gui/win32/WindowShell.h"

namespace platform::win32 {
namespace {

bool isButton(HWND control)
{
    wchar_t name[16];
    return GetClassNameW(control, name, 16) > 0 && lstrcmpiW(name, L"Button") == 0;
}

// The type is a number in the style's low bits, not a set of flags, so callers compare it for
// equality.
unsigned buttonType(HWND control) { return static_cast<unsigned>(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK; }

bool isPushButton(HWND control)
{
    return control && isButton(control)
           && (buttonType(control) == BS_PUSHBUTTON || buttonType(control) == BS_DEFPUSHBUTTON);
}

bool isRadioButton(HWND control)
{
    return isButton(control) && (buttonType(control) == BS_AUTORADIOBUTTON || buttonType(control) == BS_RADIOBUTTON);
}

}  // namespace

DialogService::DialogService(WindowShell& shell, HINSTANCE instance) : shell_(shell), instance_(instance)
{
    // Closing the frame ends a running dialog as Esc would.
    shell_.onClosing([this] {
        // Posted, so the handler does not wait for the dialog. If a callback is running, clicked()
        // drops this message and runCallback() ends the dialog afterwards.
        if (const HWND open = window())
            PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

bool DialogService::build(int templateId)
{
    callbacks_.clear();
    texts_.clear();
    radios_.clear();
    templateId_ = templateId;
    // Only checks that the template exists; the window is made in runModal().
    built_ = FindResourceW(instance_, MAKEINTRESOURCEW(templateId), RT_DIALOG) != nullptr;
    return built_;
}

void DialogService::onClick(int controlId, platform::ClickCallback callback) { callbacks_[controlId] = callback; }

void DialogService::setText(int controlId, const std::string& text)
{
    std::wstring text16 = shown(withoutTrailingBlanks(text));
    // A text set during the run goes to the window alone, whereas setRadio() also updates its map.
    if (const HWND running = window())
        SetDlgItemTextW(running, controlId, text16.c_str());
    else
        texts_[controlId] = std::move(text16);
}

void DialogService::setRadio(int controlId, bool selected)
{
    radios_[controlId] = selected;
    if (const HWND running = window())
        CheckDlgButton(running, controlId, selected ? BST_CHECKED : BST_UNCHECKED);
}

bool DialogService::radio(int controlId)
{
    // The live button is asked because the user may have changed it since the map was filled. An
    // id never set reads as false.
    if (const HWND running = window())
        return IsDlgButtonChecked(running, controlId) == BST_CHECKED;
    const auto state = radios_.find(controlId);
    return state != radios_.end() && state->second;
}

int DialogService::runModal()
{
    if (!built_ || shell_.closing())
        return -1;
    // Blocks until finish() calls EndDialog, whose control id comes back here: Esc without a
    // callback of its own gives IDCANCEL, so 2.
    const INT_PTR result = DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), shell_.frame(), procedure,
                                           reinterpret_cast<LPARAM>(this));
    // 0 is what the dialog manager gives for an owner it cannot use.
    return result <= 0 ? -1 : static_cast<int>(result);
}

INT_PTR CALLBACK DialogService::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG find no pointer stored and are left to the dialog
    // manager.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* service = reinterpret_cast<DialogService*>(GetWindowLongPtrW(window, DWLP_USER));
    return service ? service->handle(window, message, wParam, lParam) : FALSE;
}

INT_PTR DialogService::handle(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        started(window);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        clicked(window, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        open_ = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void DialogService::started(HWND window)
{
    open_ = window;
    // The path display draws its path on one line, shortened in the middle, its file name whole.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (isPathDisplay(templateId_, GetDlgCtrlID(child))) {
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            // The ellipsis styles share a field of bits, so the old value is cleared before the
            // new one is set. SS_NOPREFIX keeps an ampersand in a path visible.
            SetWindowLongPtrW(child, GWL_STYLE, (style & ~SS_ELLIPSISMASK) | SS_PATHELLIPSIS | SS_NOPREFIX);
        }
    }
    for (const auto& [id, text] : texts_)
        SetDlgItemTextW(window, id, text.c_str());
    for (const auto& [id, selected] : radios_)
        CheckDlgButton(window, id, selected ? BST_CHECKED : BST_UNCHECKED);
    // Covers a closing that began after runModal() checked for it but before open_ was set, when
    // the closing handler had no window to post to.
    if (shell_.closing())
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DialogService::clicked(HWND window, int controlId)
{
    // While the program answers a click the dialog takes no input, and nothing ends it.
    if (inCallback_)
        return;
    if (const auto callback = callbacks_.find(controlId); callback != callbacks_.end()) {
        runCallback(window, controlId, callback->second);
        return;
    }
    // Enter and Esc arrive as IDOK and IDCANCEL, whatever control has the focus.
    if (controlId == IDOK || controlId == IDCANCEL || isPushButton(GetDlgItem(window, controlId)))
        finish(window, controlId);
}

void DialogService::runCallback(HWND window, int controlId, platform::ClickCallback callback)
{
    const HWND focus = GetFocus();
    inCallback_ = true;
    // Keys typed meanwhile to the frame or the progress window wait for the dialog.
    shell_.runOnMainThread([this] { shell_.holdKeys(); });
    EnableWindow(window, FALSE);
    callback(*this, controlId, platform::CALLBACK_CLICK);
    EnableWindow(window, TRUE);
    inCallback_ = false;
    if (shell_.closing()) {
        shell_.runOnMainThread([this] { shell_.releaseKeysTo(nullptr); });
        finish(window, IDCANCEL);
        return;
    }
    // The system's dialogs hand the activation back to their owner, the frame.
    SetForegroundWindow(window);
    if (focus && IsChild(window, focus))
        SetFocus(focus);
    const HWND typedTo = GetFocus() != nullptr && IsChild(window, GetFocus()) ? GetFocus() : window;
    shell_.runOnMainThread([this, typedTo] { shell_.releaseKeysTo(typedTo); });
}

// Radio states are read while the controls still exist; once the window is gone, radio() answers
// from the map.
void DialogService::finish(HWND window, int controlId)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (isRadioButton(child))
            radios_[GetDlgCtrlID(child)] = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    EndDialog(window, controlId);
}

}  // namespace platform::win32
