// The message-box service on the GUI thread.
#pragma once

#include <string>

class QWidget;

namespace platform::qt {

// Shows a box owned by `owner`, application-modal, and returns ANSWER_OK, ANSWER_YES or ANSWER_NO. The style
// selects the buttons (BOX_OK or BOX_YESNO, Yes the default) and the icon; lines of the text
// are separated by CR LF.
int showMessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned style);

}  // namespace platform::qt
