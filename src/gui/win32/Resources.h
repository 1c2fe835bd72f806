// Ids of the program's own resources beside those the routines name (dialog 106, bitmap 109).
#pragma once

namespace platform::win32 {

// The application icon's group; the build passes the id it gives the generated resources.
constexpr int ICON_RESOURCE = QUORVEX_ICON_RESOURCE;

}  // namespace platform::win32
