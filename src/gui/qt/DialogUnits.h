// Dialog units to pixels, as Windows converts them: from the base units of the dialog's font.
#pragma once

#include <QFont>
#include <QRect>

#include "gui/qt/DialogTemplate.h"

namespace platform::qt {

// The average width of a character and the height of a line, in pixels.
struct BaseUnits {
    int x = 0;
    int y = 0;
};

// The template's font, or the nearest sans font when the face is not installed.
QFont dialogFont(const DialogTemplate& dialog);
BaseUnits baseUnits(const QFont& font);

// x = units * base.x / 4, y = units * base.y / 8, rounded to the nearest pixel.
QRect toPixels(const DialogUnitRect& rect, BaseUnits base);

}  // namespace platform::qt
