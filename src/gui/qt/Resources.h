// The program's resources, compiled into it: dialog templates, bitmaps and the icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <optional>

#include "gui/qt/DialogTemplate.h"

namespace platform::qt {

// Nothing when the program has no such template or it cannot be read.
std::optional<DialogTemplate> dialogTemplateResource(int id);
// A null pixmap when the program has no such bitmap.
QPixmap bitmapResource(int id);
QIcon applicationIcon();

}  // namespace platform::qt
