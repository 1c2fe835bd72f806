// A stand-in for Notepad: appends its command line, its first argument and whether that names a
// file (UTF-8, a line each) to the file QUORVEX_EDITOR_RECORD names, and ends with the status
// QUORVEX_EDITOR_STATUS gives.
#include <cstdlib>
#include <fstream>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const wchar_t* text)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
    return result;
}

}  // namespace

int main()
{
    const char* record = std::getenv("QUORVEX_EDITOR_RECORD");
    const char* status = std::getenv("QUORVEX_EDITOR_STATUS");
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (record != nullptr && arguments != nullptr) {
        std::ofstream out(record, std::ios::app | std::ios::binary);
        const wchar_t* first = count > 1 ? arguments[1] : L"";
        const bool exists = count > 1 && ::GetFileAttributesW(first) != INVALID_FILE_ATTRIBUTES;
        out << utf8(::GetCommandLineW()) << "\n" << utf8(first) << "\n" << (exists ? "exists" : "missing") << "\n";
    }
    ::LocalFree(arguments);
    return status != nullptr ? std::atoi(status) : 0;
}
