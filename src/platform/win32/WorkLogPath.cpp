// The work log on Windows: "C:\__Quorvex.txt", or the user's profile folder where the root of C:
// takes no new file (a standard user on current Windows); shown by Notepad.
#include "platform/Paths.h"
#include "platform/WorkLog.h"
#include "platform/win32/Wide.h"

#include <shlobj.h>
#include "platform/win32/WorkLogPath.h"

namespace platform {
namespace win32 {

std::optional<std::string> profileFolder()
{
    wchar_t* folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owner(folder, &::CoTaskMemFree);
    if (FAILED(result) || folder == nullptr)
        return std::nullopt;
    return utf8(folder);
}

// An existing file there can be written, or a new one can be made there (and is gone again).
bool takesFile(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name)
        return false;
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (owned(::CreateFileW(name->c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)))
        return true;
    return owned(::CreateFileW(name->c_str(), GENERIC_WRITE, sharing, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr))
           != nullptr;
}

std::optional<std::string> chooseWorkLogPath(const std::string& preferred,
                                             const std::optional<std::string>& fallbackFolder)
{
    if (takesFile(preferred) || !fallbackFolder || fallbackFolder->empty())
        return preferred;
    return pathInFolder(*fallbackFolder, "__Quorvex.txt");
}

}  // namespace win32

const std::vector<std::string>& workLogEditors()
{
    static const std::vector<std::string> editors = {"notepad.exe"};
    return editors;
}

std::optional<std::string> workLogPath()
{
    return win32::chooseWorkLogPath("C:\\__Quorvex.txt", win32::profileFolder());
}

}  // namespace platform
