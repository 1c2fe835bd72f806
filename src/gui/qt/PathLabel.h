// A label that shows a path on one line, shortened to its width; its text stays the whole path.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace platform::qt {

// The path as it fits `width` in the font: whole when it fits; else as much of the folders'
// beginning as fits, "…", and the last name whole (a folder's path keeps its closing "/");
// a last name wider than the whole width loses its beginning to "…".
QString shortenedPath(const QString& path, const QFontMetrics& metrics, int width);

// No meta-object of its own: to Qt (and its accessibility) it is a label.
class PathLabel final : public QLabel {
public:
    explicit PathLabel(QWidget* parent);

    // What is drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform::qt
