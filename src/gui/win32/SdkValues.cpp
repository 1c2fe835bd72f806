// The user interface contract's Windows-valued constants, which this layer hands to the system
// as they are, against the Windows SDK's own.
#include "platform/win32/Wide.h"

#include <commdlg.h>

#include "platform/UserInterface.h"

namespace platform {

static_assert(BOX_OK == MB_OK && BOX_YESNO == MB_YESNO);
static_assert(BOX_ICONHAND == MB_ICONHAND && BOX_ICONEXCLAMATION == MB_ICONEXCLAMATION
              && BOX_ICONINFORMATION == MB_ICONINFORMATION && BOX_ICONQUESTION == MB_ICONQUESTION);
static_assert(BOX_SYSTEMMODAL == MB_SYSTEMMODAL && BOX_TASKMODAL == MB_TASKMODAL);
static_assert(ANSWER_OK == IDOK && ANSWER_CANCEL == IDCANCEL && ANSWER_YES == IDYES && ANSWER_NO == IDNO);
static_assert(PICK_PATHMUSTEXIST == OFN_PATHMUSTEXIST && PICK_FILEMUSTEXIST == OFN_FILEMUSTEXIST);

}  // namespace platform
