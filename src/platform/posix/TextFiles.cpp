// Text-file output on POSIX: the lines as they are, in a new file renamed into place.
#include "platform/ReplacingTextFile.h"

namespace platform {

TextFileOutput& textFiles() { return replacingTextFiles(); }

}  // namespace platform
