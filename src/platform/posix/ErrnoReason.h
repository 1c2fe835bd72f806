// The reason for an errno value on POSIX: the portable words, the C library's after an unnamed one.
#pragma once

#include <cstring>
#include <string>

#include "platform/SystemReasons.h"

namespace platform::posix {

inline std::string reasonOf(int error) { return reasonOfErrno(error, std::strerror(error)); }

}  // namespace platform::posix
