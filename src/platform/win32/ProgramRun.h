// The parts of the Win32 program run that tests look at.
#pragma once

#include <optional>
#include <string>

namespace platform::win32 {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring quotedArgument(const std::wstring& argument);
// The program's path in quotes, one blank, the quoted argument.
std::wstring commandLineOf(const std::wstring& program, const std::wstring& argument);
// The program in the first absolute PATH folder that holds it.
std::optional<std::wstring> findOnPath(const std::wstring& name);

}  // namespace platform::win32
