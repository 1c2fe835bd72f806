// Program run on Win32: the program looked up along the PATH folders only (never the current
// folder), started with its own path quoted and the argument quoted as the C runtime reads it,
// and waited for.
#include <vector>

#include "platform/Paths.h"
#include "platform/WorkLog.h"
#include "platform/win32/ProgramRun.h"
#include "platform/win32/Wide.h"

namespace platform::win32 {

std::wstring quotedArgument(const std::wstring& argument)
{
    // An empty argument gets quotes too; without them it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    // Backslashes are literal except before a quote, where each one counts double.
    std::wstring quoted = L"\"";
    // Length of the current run of backslashes, held back until the next character shows how they
    // must be written.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, the odd one escaping the quote: a\"b has a
        // run of 1, so 3 are written, giving "a\\\"b". Before other characters the run is copied
        // unchanged.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring commandLineOf(const std::wstring& program, const std::wstring& argument)
{
    return L"\"" + program + L"\" " + quotedArgument(argument);
}

std::optional<std::wstring> findOnPath(const std::wstring& name)
{
    // A separator or colon could lead out of the PATH folder being tried, so only bare file names
    // are looked up.
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
        return std::nullopt;
    const DWORD length = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring path(length, L'\0');
    // The first call's length counts the closing NUL, the second's does not, so this resize drops
    // it.
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), length));
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(L';', begin);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring folder = path.substr(begin, end - begin);
        // The size check keeps a lone quote from counting as both ends, which would make size() -
        // 2 wrap around.
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        // Only absolute folders: an empty, "." or other relative entry would be the current folder.
        if (isAbsolute(utf8(folder))) {
            if (folder.back() != L'\\' && folder.back() != L'/')
                folder += L'\\';
            const std::wstring candidate = folder + name;
            const DWORD attributes = ::GetFileAttributesW(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                return candidate;
        }
        begin = end + 1;
    }
    return std::nullopt;
}

}  // namespace platform::win32

namespace platform {

// Returns the exit code of the first program found. Names not on PATH are passed over, but a found
// program that fails to start ends the search with -1.
int runProgramAndWait(const std::vector<std::string>& programNames, const std::string& argument)
{
    const std::optional<std::wstring> wideArgument = win32::wide(argument);
    if (!wideArgument)
        return -1;
    for (const std::string& name : programNames) {
        const std::optional<std::wstring> wideName = win32::wide(name);
        const std::optional<std::wstring> program = wideName ? win32::findOnPath(*wideName) : std::nullopt;
        if (!program)
            continue;
        // Not const, because CreateProcessW may write into the command line buffer.
        std::wstring commandLine = win32::commandLineOf(*program, *wideArgument);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(program->c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process))
            return -1;
        const win32::UniqueHandle thread(process.hThread);
        const win32::UniqueHandle child(process.hProcess);
        DWORD status = 0;
        if (::WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0
            || !::GetExitCodeProcess(child.get(), &status))
            return -1;
        return static_cast<int>(status);
    }
    return -1;
}

}  // namespace platform
