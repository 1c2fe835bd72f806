// The stand-in text editor on Windows: a program that appends its argument count, its arguments
// and whether its first argument names an existing file (UTF-8, one a line) to a record file, and
// ends with a given status; both are named in the file beside it, "<its own path>.stand-in".
#include <filesystem>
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

std::wstring wide(const std::string& text)
{
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(units > 0 ? units - 1 : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), units);
    return result;
}

}  // namespace

int main()
{
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    std::ifstream settings(std::filesystem::path(std::wstring(self, length) + L".stand-in"), std::ios::binary);
    std::string record;
    int status = 0;
    if (!std::getline(settings, record) || !(settings >> status))
        return 99;
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return 98;
    std::ofstream out(std::filesystem::path(wide(record)), std::ios::app | std::ios::binary);
    out << count - 1 << "\n";
    for (int i = 1; i < count; ++i)
        out << utf8(arguments[i]) << "\n";
    const bool exists = count > 1 && ::GetFileAttributesW(arguments[1]) != INVALID_FILE_ATTRIBUTES;
    out << (exists ? "exists" : "missing") << "\n";
    ::LocalFree(arguments);
    return status;
}
