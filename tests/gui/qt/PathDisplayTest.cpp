// The start dialog's path display on Qt: a long path on one line, shortened in the middle to the
// control's width, the file name whole; the dialog service keeps the whole path.
#include <QImage>
#include <QtTest>
#include <atomic>

#include "QtTestSupport.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"
#include "gui/qt/PathLabel.h"

using namespace platform::qt;

namespace {

// Checks path shortening at two levels: one test drives the real start dialog and looks at both
// the label's text and its drawn pixels, the other three call shortenedPath directly with font
// metrics and a width in pixels. In the dialog test the program's thread sits in runModal while
// the test's thread inspects the label, so Esc has to be pressed before the program is waited for.
// Widths are measured from sample strings in the font in use, so no pixel count is written down.
const QString ELLIPSIS = QStringLiteral("…");

// The rows of the label's inside that hold anything but its background: first and last.
std::pair<int, int> inkedRows(PathLabel& label)
{
    const QImage picture = label.grab().toImage();
    const QRect inside = label.contentsRect();
    // The top-left pixel inside the label stands for the background, so no glyph may cover that
    // corner.
    const QRgb background = picture.pixel(inside.topLeft());
    int first = -1;
    int last = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (picture.pixel(x, y) != background) {
                // first is set once, last moves on with every inked row: ink in rows 4, 5 and 9
                // gives {4, 9}. A blank label gives {-1, -1}.
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

class PathDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void aLongPathShowsOnOneLineWithItsFileNameWhole();
    void aPathThatFitsShowsWhole();
    void aFolderKeepsItsNameAndClosingSlash();
    void aNameWiderThanTheDisplayLosesOnlyItsBeginning();
};

void PathDisplayTest::aLongPathShowsOnOneLineWithItsFileNameWhole()
{
    Desktop desktop;
    qttest::createFrame(desktop);
    const QString name = QStringLiteral("Ведомость за март.dbf");
    QString path = QStringLiteral("/home/operator");
    // The path must come out wider than the label, or nothing is shortened and the ellipsis check
    // fails.
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/Архив отдела %1").arg(i);
    path += u'/' + name;
    const std::string bytes = path.toStdString();
    // Written on the program's thread and read here, hence atomic.
    std::atomic<int> result = 0;
    qttest::ProgramThread program([&] {
        platform::DialogService& dialog = platform::dialog();
        if (!dialog.build(START_DIALOG_TEMPLATE))
            return;
        dialog.setText(ID_PATH, bytes);
        result = dialog.runModal();
    });
    DialogWindow* dialog = qttest::shownDialog(desktop);
    QVERIFY(dialog);
    auto* display = dynamic_cast<PathLabel*>(dialog->control(ID_PATH));
    QVERIFY(display);
    QCOMPARE(qttest::shownText(display), path);  // what the program set, whole

    const QString drawn = display->shownText();
    QVERIFY2(drawn.endsWith(u'/' + name), qPrintable(drawn));
    QVERIFY2(drawn.contains(ELLIPSIS), qPrintable(drawn));
    QVERIFY(path.startsWith(drawn.left(drawn.indexOf(ELLIPSIS))));
    // An ellipsis at index 0 would mean the beginning is gone, at 1 that only the slash is left.
    QVERIFY(drawn.indexOf(ELLIPSIS) > 1);  // the folders' beginning is kept
    QVERIFY(display->fontMetrics().horizontalAdvance(drawn) <= display->contentsRect().width());
    // One line on screen: what is drawn stands within one line's height.
    const auto [first, last] = inkedRows(*display);
    QVERIFY(first >= 0);
    // Both rows are inclusive: at a line height of 16, rows 3 to 18 pass (15 < 16) and rows 3 to
    // 19 do not.
    QVERIFY2(last - first < display->fontMetrics().height(),
             qPrintable(QStringLiteral("rows %1 to %2").arg(first).arg(last)));

    qttest::press(dialog, Qt::Key_Escape);
    QVERIFY(program.waitFinished());
    QCOMPARE(result.load(), ID_LEAVE);
}

void PathDisplayTest::aPathThatFitsShowsWhole()
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/data/maps/a.dbf");
    // The width equals the text's own advance exactly, so this is the boundary case: an exact fit
    // must not be shortened.
    QCOMPARE(shortenedPath(path, metrics, metrics.horizontalAdvance(path)), path);
}

void PathDisplayTest::aFolderKeepsItsNameAndClosingSlash()
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/srv/share/отдел кадров/архив/Карты/");
    // Room for the name with its slash and a little of the beginning. Only "/s" is asked for
    // below, which leaves the exact cut open.
    const int width = metrics.horizontalAdvance(QStringLiteral("/srv/sh…/Карты/"));
    const QString shown = shortenedPath(path, metrics, width);
    QVERIFY2(shown.endsWith(ELLIPSIS + QStringLiteral("/Карты/")), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("/s")), qPrintable(shown));
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
}

void PathDisplayTest::aNameWiderThanTheDisplayLosesOnlyItsBeginning()
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/data/Очень длинное имя таблицы, которое не помещается.dbf");
    // This is the width of the name's tail without an ellipsis, so the ellipsis has to take its
    // room from the tail.
    const int width = metrics.horizontalAdvance(QStringLiteral("не помещается.dbf"));
    const QString shown = shortenedPath(path, metrics, width);
    QVERIFY2(shown.startsWith(ELLIPSIS), qPrintable(shown));
    // With the ellipsis taken off, the rest must be an unbroken end of the path, not a piece
    // joined from two places.
    QVERIFY2(path.endsWith(shown.mid(ELLIPSIS.size())), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral(".dbf")));
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
}

QTEST_MAIN(PathDisplayTest)
#include "PathDisplayTest.moc"
