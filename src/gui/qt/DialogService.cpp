/*
 * Lets a program on its own thread run a dialog whose widgets live on the GUI thread. Window work
 * goes through runOnGuiThread and does nothing, or gives false, when there is no window. What the
 * person does comes back through arrived() into a queue under the mutex, and runModal takes one
 * activation at a time from it. build() comes before the other calls, since it drops the earlier
 * dialog's callbacks and window.
 */
#include "gui/qt/DialogService.h"

#include "text/Text.h"
#include "gui/PathDisplay.h"
#include "gui/qt/GuiThread.h"
#include "gui/qt/Resources.h"
#include "gui/qt/WindowShell.h"

namespace platform::qt {

DialogService::DialogService(WindowShell& shell) : shell_(shell)
{
    // Dismissing a visible dialog queues a cancel, so a program waiting in runModal is released
    // when the frame closes.
    shell_.onClosing([this] {
        if (window_)
            window_->dismiss();
    });
}

DialogService::~DialogService() = default;

bool DialogService::build(int templateId)
{
    callbacks_.clear();
    return runOnGuiThread([this, templateId] {
        // The old window goes first: after a failed build window_ is null, and runModal returns
        // -1.
        window_.reset();
        auto dialog = dialogTemplateResource(templateId);
        if (!dialog)
            return false;
        // The path display as the Win32 layer makes it: one line, shortened as a path is.
        for (ControlTemplate& control : dialog->controls) {
            // The ellipsis field is two bits wide and is cleared before it is set: a leftover
            // 0x4000 would give 0xC000, which pathEllipsis() does not accept.
            if (isPathDisplay(templateId, control.id))
                control.style = (control.style & ~SS_ELLIPSISMASK) | SS_PATHELLIPSIS | SS_NOPREFIX;
        }
        window_ = DialogWindow::create(*dialog, shell_.frame(),
                                       [this](const DialogWindow::Activation& activation) { arrived(activation); });
        if (window_)
            window_->onEscapeWhileBusy(escapeWhileBusy_);
        return window_ != nullptr;
    });
}

void DialogService::onClick(int controlId, platform::ClickCallback callback)
{
    callbacks_[controlId] = callback;
    runOnGuiThread([this, controlId] {
        if (window_)
            window_->reportClicks(controlId);
    });
}

void DialogService::setText(int controlId, const std::string& text)
{
    const QString shown = QString::fromUtf8(withoutTrailingBlanks(text));
    runOnGuiThread([this, controlId, &shown] {
        if (window_)
            window_->setControlText(controlId, shown);
    });
}

void DialogService::setRadio(int controlId, bool selected)
{
    runOnGuiThread([this, controlId, selected] {
        if (window_)
            window_->setRadio(controlId, selected);
    });
}

bool DialogService::radio(int controlId)
{
    return runOnGuiThread([this, controlId] { return window_ && window_->radio(controlId); });
}

int DialogService::runModal()
{
    {
        const std::lock_guard lock(mutex_);
        // An ending activation left from an earlier run would end this one at once.
        activations_.clear();
    }
    const bool shown = runOnGuiThread([this] {
        if (!window_ || shell_.closing())
            return false;
        window_->present();
        return true;
    });
    if (!shown)
        return -1;
    for (;;) {
        const DialogWindow::Activation activation = nextActivation();
        if (activation.ends)
            return activation.controlId;
        // The callback runs with the mutex free and the dialog's input off, so it may take long
        // and may call setText or setRadio.
        if (const auto callback = callbacks_.find(activation.controlId); callback != callbacks_.end())
            callback->second(*this, activation.controlId, platform::CALLBACK_CLICK);
        runOnGuiThread([this] {
            // A dialog dismissed during the callback stays hidden; its queued cancel ends the run
            // on the next turn.
            if (!window_ || !window_->isVisible())
                return;
            // A window the callback showed (the search's progress) may have taken the keyboard.
            if (!window_->isActiveWindow()) {
                window_->raise();
                window_->activateWindow();
            }
            window_->takeInput(true);
        });
    }
}

void DialogService::arrived(const DialogWindow::Activation& activation)
{
    {
        const std::lock_guard lock(mutex_);
        activations_.push_back(activation);
    }
    arrival_.notify_one();
}

DialogWindow::Activation DialogService::nextActivation()
{
    std::unique_lock lock(mutex_);
    // The predicate covers an activation queued before the wait began, as well as a spurious
    // wake-up.
    arrival_.wait(lock, [this] { return !activations_.empty(); });
    const DialogWindow::Activation activation = activations_.front();
    activations_.pop_front();
    return activation;
}

}  // namespace platform::qt
