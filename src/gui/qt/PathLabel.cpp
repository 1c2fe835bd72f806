/*
 * Draws a path cut to the label's present width while text() keeps it whole. The shortening is
 * worked out anew at each paint, so it follows resizing and font changes with nothing stored.
 */
#include "gui/qt/PathLabel.h"

#include <QPainter>
#include <QStyle>

namespace platform::qt {
namespace {

const QString ELLIPSIS = QStringLiteral("…");

}  // namespace

QString shortenedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // A closing "/" belongs to the last name: "/a/b/" splits into "/a" and "/b/". A path of "/"
    // alone has no separator to split at.
    const qsizetype nameEnd = path.endsWith(u'/') ? path.size() - 1 : path.size();
    const qsizetype separator = nameEnd > 0 ? path.lastIndexOf(u'/', nameEnd - 1) : -1;
    const QString lastName = separator < 0 ? path : path.mid(separator);
    const QString folders = separator < 0 ? QString() : path.left(separator);
    if (metrics.horizontalAdvance(ELLIPSIS + lastName) > width)
        return metrics.elidedText(lastName, Qt::ElideLeft, width);
    // The longest beginning of the folders that still fits, found by halving.
    auto fits = [&](qsizetype kept) {
        return metrics.horizontalAdvance(folders.left(kept) + ELLIPSIS + lastName) <= width;
    };
    qsizetype low = 0;
    qsizetype high = folders.size();
    while (low < high) {
        // Rounding up is what ends the loop: with low 3 and high 4, rounding down would give 3
        // again and never move.
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // Never leaves half of a surrogate pair before the ellipsis.
    if (low > 0 && folders.at(low - 1).isHighSurrogate())
        --low;
    return folders.left(low) + ELLIPSIS + lastName;
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString PathLabel::shownText() const { return shortenedPath(text(), fontMetrics(), contentsRect().width()); }

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), shownText(), foregroundRole());
}

}  // namespace platform::qt
