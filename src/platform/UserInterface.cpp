/*
 * Keeps one global set of service pointers that scoped guards overlay and later restore, and hands
 * the services out by reference. The getters dereference without a check, so a guard supplying the
 * service must already be alive; only job progress falls back to an object that does nothing.
 */
#include "platform/UserInterface.h"

namespace platform {
namespace {

Services current;

class NoProgress final : public JobProgress {
public:
    void tableStarted(int, int, const std::string&) override {}
    void tableAdvanced(std::uint64_t, std::uint64_t) override {}
    bool stopRequested() override { return false; }
};

template <typename Service>
void installIfGiven(Service*& installed, Service* given)
{
    if (given != nullptr)
        installed = given;
}

}  // namespace

InstalledServices::InstalledServices(const Services& services) : previous_(current)
{
    installIfGiven(current.shell, services.shell);
    installIfGiven(current.dialog, services.dialog);
    installIfGiven(current.openFileDialog, services.openFileDialog);
    installIfGiven(current.progress, services.progress);
}

// Puts back the whole set, so a guard ended out of order would also undo what a later guard
// installed.
InstalledServices::~InstalledServices() { current = previous_; }

WindowShell& shell() { return *current.shell; }
DialogService& dialog() { return *current.dialog; }
OpenFileDialog& openFileDialog() { return *current.openFileDialog; }
JobProgress& progress()
{
    static NoProgress none;
    return current.progress ? *current.progress : none;
}

int messageBox(const std::string& text, unsigned style)
{
    // BOX_YESNO alone goes out as 0x2004, while a box already marked system-modal keeps its style
    // as given.
    if ((style & BOX_SYSTEMMODAL) == 0)
        style |= BOX_TASKMODAL;
    return shell().messageBox(text, MESSAGE_TITLE, style);
}

}  // namespace platform
