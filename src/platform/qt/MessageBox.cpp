/*
 * Shows an application-modal message box described by a Windows-style number and blocks until it
 * is answered: one masked field of the style picks the icon, another the buttons.
 */
#include "platform/qt/MessageBox.h"

#include <QMessageBox>
#include <QString>

#include "platform/Platform.h"

namespace platform::qt {
namespace {

constexpr unsigned MB_TYPEMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;

QMessageBox::Icon icon(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int showMessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned style)
{
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromStdString(title));
    // Otherwise Qt guesses the format, and text that looks like HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(icon(style));
    box.setWindowModality(Qt::ApplicationModal);
    if ((style & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box counts as No, the only button with a rejecting role, so the
        // result is IDNO.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

}  // namespace platform::qt
