#include "platform/Platform.h"

#include "platform/posix/PosixServices.h"

namespace platform {
namespace {
Services current;
}

void install(const Services& services) { current = services; }
const Services& installed() { return current; }

WindowShell& shell() { return *current.shell; }
DialogService& dialog() { return *current.dialog; }
OpenFileDialog& openFileDialog() { return *current.openFileDialog; }
TextFileOutput& textFiles() { return current.textFiles ? *current.textFiles : posix::textFiles(); }
ProgramRun& programs() { return current.programs ? *current.programs : posix::programs(); }

int messageBox(const std::string& text, unsigned style)
{
    if ((style & BOX_SYSTEMMODAL) == 0)
        style |= BOX_TASKMODAL;
    return shell().messageBox(text, MESSAGE_TITLE, style);
}

}  // namespace platform
