#include "platform/Platform.h"

#include "platform/SystemServices.h"

namespace platform {
namespace {
Services current;

class NoProgress final : public JobProgress {
public:
    void tableStarted(int, int, const std::string&) override {}
    void tableAdvanced(std::uint64_t, std::uint64_t) override {}
    bool stopRequested() override { return false; }
};
}

void install(const Services& services) { current = services; }
const Services& installed() { return current; }

WindowShell& shell() { return *current.shell; }
DialogService& dialog() { return *current.dialog; }
OpenFileDialog& openFileDialog() { return *current.openFileDialog; }
TextFileOutput& textFiles() { return current.textFiles ? *current.textFiles : native::textFiles(); }
ProgramRun& programs() { return current.programs ? *current.programs : native::programs(); }
JobProgress& progress()
{
    static NoProgress none;
    return current.progress ? *current.progress : none;
}

std::string currentFolder() { return pathInFolder(currentDirectory().value_or(""), ""); }

int messageBox(const std::string& text, unsigned style)
{
    // Adds task modality just when the caller has not chosen system modality, so the two are not
    // combined here.
    if ((style & BOX_SYSTEMMODAL) == 0)
        style |= BOX_TASKMODAL;
    return shell().messageBox(text, MESSAGE_TITLE, style);
}

}  // namespace platform
