// What a system layer implements (posix/, win32/, stub/): exactly one of them is linked into each
// program, and defines every function of these headers that the seam does not define portably.
// Every text and path that crosses the seam is UTF-8 (on Linux, the bytes the system gives; on
// Windows, converted from and to the wide forms).
#pragma once

#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/WorkLog.h"
