#include "platform/win32/gui/OpenFileDialog.h"

#include <windows.h>
#include <commdlg.h>

#include <array>

#include "platform/win32/gui/ShownText.h"
#include "platform/win32/gui/WindowShell.h"

namespace platform::win32 {
namespace {

static_assert(platform::PICK_PATHMUSTEXIST == OFN_PATHMUSTEXIST);
static_assert(platform::PICK_FILEMUSTEXIST == OFN_FILEMUSTEXIST);

// The chosen path, NUL-terminated; a longer one makes the dialog fail.
constexpr std::size_t FILE_BUFFER = 512;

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

    std::array<wchar_t, FILE_BUFFER> file{};
    shown(request.initialName).copy(file.data(), FILE_BUFFER - 1);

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
    if (!GetOpenFileNameW(&record))
        return std::nullopt;
    // Not every version of the dialog moves the current directory to the pick by itself.
    SetCurrentDirectoryW(std::wstring(file.data(), record.nFileOffset).c_str());
    return utf8(file.data());
}

}  // namespace platform::win32
