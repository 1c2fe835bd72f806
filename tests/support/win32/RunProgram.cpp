/*
 * Runs a program with its standard streams on inherited file handles and waits for its exit
 * status, with -1 for a start that failed or a status that could not be read. It also reads a log
 * back as UTF-8, whether it was written so or in CP1251.
 */
#include "RunProgram.h"

#include <cstdio>

#include "FileBytes.h"

#include "platform/win32/ProgramRun.h"
#include "platform/win32/Wide.h"

using platform::win32::UniqueHandle;
using platform::win32::wide;

namespace {

UniqueHandle inheritable(const std::string& path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable; without it the child would not receive it, though
    // CreateProcessW is told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return platform::win32::owned(::CreateFileW(wide(path).value_or(L"").c_str(), access,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputFile,
               const std::string& errorFile)
{
    const std::wstring path = wide(program).value_or(L"");
    // The program's path is quoted so that one with spaces stays a single argument.
    std::wstring commandLine = L"\"" + path + L"\"";
    for (const std::string& argument : arguments)
        commandLine += L" " + platform::win32::quotedArgument(wide(argument).value_or(L""));
    const UniqueHandle input = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    // An empty name gives the child a null standard output.
    const UniqueHandle output = outputFile.empty() ? nullptr : inheritable(outputFile, GENERIC_WRITE, CREATE_ALWAYS);
    const UniqueHandle error = inheritable(errorFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = error.get();
    PROCESS_INFORMATION process{};
    // Wine, on a machine under load, now and then fails a start that succeeds a moment later.
    for (int attempt = 1; !::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            nullptr, &startup, &process);
         ++attempt) {
        std::fprintf(stderr, "runProgram: CreateProcessW failed (error %lu), attempt %d\n", ::GetLastError(), attempt);
        // The fifth failure is final; with four waits of 200 ms before it, a start that keeps
        // failing costs about 0.8 s.
        if (attempt == 5)
            return -1;
        ::Sleep(200);
    }
    // CreateProcessW leaves both handles to its caller to close, the thread's as well, though
    // nothing here uses it.
    const UniqueHandle thread(process.hThread);
    const UniqueHandle child(process.hProcess);
    DWORD status = 0;
    ::WaitForSingleObject(child.get(), INFINITE);
    return ::GetExitCodeProcess(child.get(), &status) ? static_cast<int>(status) : -1;
}

std::string workLogText(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    // Text with the UTF-8 mark goes back as it is, mark included. Empty text has to leave here
    // too, as MultiByteToWideChar fails on a length of 0.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.empty())
        return bytes;
    const int length = ::MultiByteToWideChar(1251, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(1251, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return platform::win32::utf8(text);
}
