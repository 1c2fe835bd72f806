/*
 * Sizes a dialog from its font: dialogFont makes the font, baseUnits measures it, and toPixels
 * scales a template rectangle by the result.
 */
#include "gui/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace platform::qt {
namespace {

// a * b / c rounded half away from zero, for c > 0.
int scaled(int a, int b, int c)
{
    // Widened so the product cannot overflow. Half the divisor is added away from zero: 5 * 6 / 4
    // gives (30 + 2) / 4 = 8, and -5 gives -8.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont dialogFont(const DialogTemplate& dialog)
{
    QFont font(QString::fromStdString(dialog.fontFace));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialog.fontPoints);
    return font;
}

BaseUnits baseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average over 52 letters, rounded: 320 pixels give (12 + 1) / 2 = 6.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect toPixels(const DialogUnitRect& rect, BaseUnits base)
{
    return QRect(scaled(rect.x, base.x, 4), scaled(rect.y, base.y, 8), scaled(rect.width, base.x, 4),
                 scaled(rect.height, base.y, 8));
}

}  // namespace platform::qt
