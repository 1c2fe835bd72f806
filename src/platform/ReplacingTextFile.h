// The text-file output the program uses unless another is installed.
#pragma once

#include "platform/Platform.h"

namespace platform {

// Lines go to a new file beside the named one, which close() renames over the name: nothing is
// ever written through an existing name, and only a regular file is replaced. Portable over the
// file interface.
TextFileOutput& replacingTextFiles();

}  // namespace platform
