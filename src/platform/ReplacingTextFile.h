// The text-file output the program uses unless another is installed.
#pragma once

#include "platform/Platform.h"

namespace platform {

// Lines go to a new file beside the named one, which close() renames over the name: nothing is
// ever written through an existing name, and only a regular file is replaced. Portable over the
// file interface.
TextFileOutput& replacingTextFiles();

// A new file beside the named one under a hidden name unlikely to be taken (".NAME.new-" and
// eight hex digits), its name left in `name`.
OpenedFile createBeside(const std::string& path, std::string& name);

// Replaces the file's whole content in one step: the bytes go to a new file beside it, made
// durable and renamed over it. False with the reason; then the file is as it was.
bool replaceContent(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace platform
