// The POSIX implementations of the seam's non-interactive services.
#pragma once

#include "platform/Platform.h"

namespace platform::posix {

ProgramRun& programs();

}  // namespace platform::posix
