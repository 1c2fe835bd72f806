// What each system layer (posix/, win32/) gives the seam: its own default services.
#pragma once

#include "platform/Platform.h"

namespace platform::native {

TextFileOutput& textFiles();
ProgramRun& programs();

}  // namespace platform::native
