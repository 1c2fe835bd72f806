// The control of the program's dialogs that shows a path: the start dialog's object picked.
// Every desktop layer draws it on one line, shortened in the middle where it is too long, its
// last name whole, and keeps the whole path as its text. (The ids are template 106's: the
// desktop layers sit beside the job, not above it.)
#pragma once

namespace platform {

inline constexpr int PATH_DISPLAY_TEMPLATE = 106;
inline constexpr int PATH_DISPLAY_CONTROL = 1044;

inline bool isPathDisplay(int templateId, int controlId)
{
    return templateId == PATH_DISPLAY_TEMPLATE && controlId == PATH_DISPLAY_CONTROL;
}

}  // namespace platform
