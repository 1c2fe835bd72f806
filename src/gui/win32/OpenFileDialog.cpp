#include "gui/win32/OpenFileDialog.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <array>
#include <string>

#include "gui/win32/ShownText.h"
#include "gui/win32/WindowShell.h"

namespace platform::win32 {
namespace {

// The chosen path, NUL-terminated; a longer one makes the dialog fail.
constexpr std::size_t FILE_BUFFER = 512;

constexpr const wchar_t* PICK_PROPERTY = L"QuorvexPick";
// Posted to the hook after the dialog has moved to another folder.
constexpr UINT WM_PRESET_AGAIN = WM_APP + 1;
// Posted to the hook once the dialog has set itself up.
constexpr UINT WM_NAME_READY = WM_APP + 2;

struct Label {
    int id;
    const wchar_t* text;
};
// The dialog's own words in Russian whatever language the system speaks.
constexpr Label LABELS[] = {{stc4, L"&Папка:"},
                            {stc3, L"&Имя файла:"},
                            {stc2, L"&Тип файлов:"},
                            {IDOK, L"&Открыть"},
                            {IDCANCEL, L"Отмена"}};

// One pick as the hook sees it. A folder pick (the path must exist, the file need not) has a
// preset name in its name box, and a folder typed there is the pick, in the preset name's place.
struct Pick {
    bool folderPick = false;
    std::wstring presetName;
    WNDPROC dialogProcedure = nullptr;
    WNDPROC nameEditProcedure = nullptr;
};

int nameBoxId(HWND dialog) { return GetDlgItem(dialog, cmb13) ? cmb13 : edt1; }

// The edit control the name is typed into: the name box itself, or the edit of its combo box.
HWND nameEdit(HWND dialog)
{
    const HWND box = GetDlgItem(dialog, nameBoxId(dialog));
    const HWND inner = box ? FindWindowExW(box, nullptr, L"Edit", nullptr) : nullptr;
    return inner ? inner : box;
}

// The name box takes the keyboard with its whole name selected, so that what is typed replaces it.
void selectName(HWND dialog)
{
    const HWND edit = nameEdit(dialog);
    if (!edit)
        return;
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

std::wstring dialogText(HWND dialog, UINT message)
{
    std::array<wchar_t, FILE_BUFFER> text{};
    const LRESULT length = SendMessageW(dialog, message, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return length > 0 ? std::wstring(text.data()) : std::wstring();
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Before the dialog takes Open or Enter: a folder named in the name box (absolute, or within the
// folder shown) becomes that folder's path with the preset name, which the dialog then returns.
void confirmTypedFolder(HWND dialog, const Pick& pick)
{
    const std::wstring typed = dialogText(dialog, CDM_GETSPEC);
    if (typed.empty() || typed == L"..")
        return;
    const bool absolute = typed[0] == L'\\' || (typed.size() >= 2 && typed[1] == L':');
    // A folder with no path of its own (Computer, say) holds no folder of the typed name.
    const std::wstring shownFolder = absolute ? std::wstring() : dialogText(dialog, CDM_GETFOLDERPATH);
    if (!absolute && shownFolder.empty())
        return;
    const std::wstring named = absolute ? typed : shownFolder + L'\\' + typed;
    std::array<wchar_t, FILE_BUFFER> full{};
    const DWORD length = GetFullPathNameW(named.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size() || !isFolder(full.data()))
        return;
    std::wstring chosen(full.data());
    if (chosen.back() != L'\\')
        chosen += L'\\';
    chosen += pick.presetName;
    SetDlgItemTextW(dialog, nameBoxId(dialog), chosen.c_str());
}

// Gives the window `procedure` in place of its own, which the pick keeps in `kept`.
void subclass(HWND window, Pick* pick, WNDPROC Pick::*kept, WNDPROC procedure)
{
    SetPropW(window, PICK_PROPERTY, pick);
    const LONG_PTR own = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    pick->*kept = reinterpret_cast<WNDPROC>(own);
}

// Hands the message on to the window's own procedure, which it gets back as it goes.
LRESULT passOn(HWND window, WNDPROC own, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        RemovePropW(window, PICK_PROPERTY);
    }
    return CallWindowProcW(own, window, message, wParam, lParam);
}

// Ctrl+A selects the whole name, as in the system's newer edit controls.
LRESULT CALLBACK nameEditWithSelectAll(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* pick = static_cast<const Pick*>(GetPropW(edit, PICK_PROPERTY));
    constexpr WPARAM CTRL_A = 1;
    if (message == WM_CHAR && wParam == CTRL_A) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    return passOn(edit, pick->nameEditProcedure, message, wParam, lParam);
}

LRESULT CALLBACK folderPickDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* pick = static_cast<const Pick*>(GetPropW(dialog, PICK_PROPERTY));
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED)
        confirmTypedFolder(dialog, *pick);
    return passOn(dialog, pick->dialogProcedure, message, wParam, lParam);
}

// The hook of the dialog's (empty) child: it gives the dialog its Russian words and its name box
// Ctrl+A, and selects the name when the dialog comes up; in a folder pick it watches the dialog
// itself, and shows the preset name again, selected, in a folder browsed into.
UINT_PTR CALLBACK pickHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    const HWND dialog = GetParent(hook);
    if (message == WM_INITDIALOG) {
        auto* pick = reinterpret_cast<Pick*>(reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
        SetPropW(hook, PICK_PROPERTY, pick);
        if (pick->folderPick)
            subclass(dialog, pick, &Pick::dialogProcedure, folderPickDialog);
        return TRUE;
    }
    auto* pick = static_cast<Pick*>(GetPropW(hook, PICK_PROPERTY));
    if (message == WM_NCDESTROY)
        RemovePropW(hook, PICK_PROPERTY);
    if (!pick)
        return 0;
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        for (const Label& label : LABELS)
            SendMessageW(dialog, CDM_SETCONTROLTEXT, label.id, reinterpret_cast<LPARAM>(label.text));
        if (const HWND edit = nameEdit(dialog); edit && !GetPropW(edit, PICK_PROPERTY))
            subclass(edit, pick, &Pick::nameEditProcedure, nameEditWithSelectAll);
        // The dialog places its own focus after this notice: the name is selected once it has.
        PostMessageW(hook, WM_NAME_READY, 0, 0);
    }
    if (message == WM_NAME_READY) {
        SetForegroundWindow(dialog);
        selectName(dialog);
    }
    // The dialog empties its name box only after it has told of the change: the preset comes
    // back once it is done.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FOLDERCHANGE && pick->folderPick)
        PostMessageW(hook, WM_PRESET_AGAIN, 0, 0);
    if (message == WM_PRESET_AGAIN) {
        const std::wstring name = dialogText(dialog, CDM_GETSPEC);
        if (name.empty() || name == L"..") {
            SetDlgItemTextW(dialog, nameBoxId(dialog), pick->presetName.c_str());
            selectName(dialog);
        }
    }
    return 0;
}

}  // namespace

std::optional<std::string> OpenFileDialog::pick(const platform::OpenFileRequest& request)
{
    if (shell_.closing())
        return std::nullopt;
    const std::wstring title = shown(request.title);
    const std::optional<std::wstring> folder = wide(request.initialFolder);
    const std::wstring extension = shown(request.defaultExtension.value_or(""));
    // One description and pattern pair, the list ended by a second NUL.
    std::wstring filter = shown(request.filterDescription);
    filter += L'\0';
    filter += shown(request.filterPattern);
    filter += L'\0';

    Pick state{platform::isFolderPick(request), shown(request.initialName)};
    std::array<wchar_t, FILE_BUFFER> file{};
    state.presetName.copy(file.data(), FILE_BUFFER - 1);

    OPENFILENAMEW record{};
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    record.hwndOwner = shell_.frame();
    record.lpstrFilter = filter.c_str();  // c_str() adds the closing NUL
    record.nFilterIndex = 1;
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<DWORD>(file.size());
    record.lpstrInitialDir = folder ? folder->c_str() : nullptr;
    record.lpstrTitle = title.c_str();
    record.Flags = request.flags;
    record.lpstrDefExt = request.defaultExtension ? extension.c_str() : nullptr;
    // The table is always rewritten: no read-only box that would promise otherwise.
    record.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    record.lpfnHook = pickHook;
    record.lCustData = reinterpret_cast<LPARAM>(&state);
    if (!GetOpenFileNameW(&record))
        return std::nullopt;
    // Not every version of the dialog moves the current directory to the pick by itself.
    SetCurrentDirectoryW(std::wstring(file.data(), record.nFileOffset).c_str());
    return utf8(file.data());
}

}  // namespace platform::win32
