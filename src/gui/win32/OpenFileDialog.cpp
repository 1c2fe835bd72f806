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
};

int nameBoxId(HWND dialog) { return GetDlgItem(dialog, cmb13) ? cmb13 : edt1; }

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

LRESULT CALLBACK folderPickDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pick = static_cast<Pick*>(GetPropW(dialog, PICK_PROPERTY));
    const WNDPROC procedure = pick->dialogProcedure;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED)
        confirmTypedFolder(dialog, *pick);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        RemovePropW(dialog, PICK_PROPERTY);
    }
    return CallWindowProcW(procedure, dialog, message, wParam, lParam);
}

// The hook of the dialog's (empty) child: it gives the dialog its Russian words; in a folder
// pick it watches the dialog itself, and shows the preset name again in a folder browsed into.
UINT_PTR CALLBACK pickHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    const HWND dialog = GetParent(hook);
    if (message == WM_INITDIALOG) {
        auto* pick = reinterpret_cast<Pick*>(reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
        SetPropW(hook, PICK_PROPERTY, pick);
        if (pick->folderPick) {
            SetPropW(dialog, PICK_PROPERTY, pick);
            pick->dialogProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(folderPickDialog)));
        }
        return TRUE;
    }
    const auto* pick = static_cast<const Pick*>(GetPropW(hook, PICK_PROPERTY));
    if (message == WM_NCDESTROY)
        RemovePropW(hook, PICK_PROPERTY);
    if (!pick)
        return 0;
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        for (const Label& label : LABELS)
            SendMessageW(dialog, CDM_SETCONTROLTEXT, label.id, reinterpret_cast<LPARAM>(label.text));
    }
    // The dialog empties its name box only after it has told of the change: the preset comes
    // back once it is done.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FOLDERCHANGE && pick->folderPick)
        PostMessageW(hook, WM_PRESET_AGAIN, 0, 0);
    if (message == WM_PRESET_AGAIN) {
        const std::wstring name = dialogText(dialog, CDM_GETSPEC);
        if (name.empty() || name == L"..")
            SetDlgItemTextW(dialog, nameBoxId(dialog), pick->presetName.c_str());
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
    record.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    record.lpfnHook = pickHook;
    record.lCustData = reinterpret_cast<LPARAM>(&state);
    if (!GetOpenFileNameW(&record))
        return std::nullopt;
    // Not every version of the dialog moves the current directory to the pick by itself.
    SetCurrentDirectoryW(std::wstring(file.data(), record.nFileOffset).c_str());
    return utf8(file.data());
}

}  // namespace platform::win32
