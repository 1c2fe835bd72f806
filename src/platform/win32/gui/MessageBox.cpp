/*
 * Shows a message box by handing the portable style bits straight to the system and its answer
 * straight back. No translation table is needed, because the assertions stop the build if a listed
 * constant differs from its Win32 value.
 */
#include "platform/win32/gui/MessageBox.h"

#include "platform/Platform.h"
#include "platform/win32/gui/ShownText.h"

namespace platform::win32 {

static_assert(platform::BOX_OK == MB_OK);
static_assert(platform::BOX_YESNO == MB_YESNO);
static_assert(platform::BOX_ICONHAND == MB_ICONHAND);
static_assert(platform::BOX_ICONEXCLAMATION == MB_ICONEXCLAMATION);
static_assert(platform::BOX_ICONINFORMATION == MB_ICONINFORMATION);
static_assert(platform::BOX_SYSTEMMODAL == MB_SYSTEMMODAL);
static_assert(platform::BOX_TASKMODAL == MB_TASKMODAL);
static_assert(platform::ANSWER_OK == IDOK);
static_assert(platform::ANSWER_CANCEL == IDCANCEL);
static_assert(platform::ANSWER_YES == IDYES);
static_assert(platform::ANSWER_NO == IDNO);

int showMessageBox(HWND owner, const std::string& text, const std::string& title, unsigned style)
{
    // Task modal also disables the thread's other top-level windows when owner is null.
    if ((style & MB_SYSTEMMODAL) == 0)
        style |= MB_TASKMODAL;
    return MessageBoxW(owner, shown(text).c_str(), shown(title).c_str(), style);
}

}  // namespace platform::win32
