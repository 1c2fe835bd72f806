/*
 * Turns a style word into a modal Qt box and the button pressed into an answer code. The low four
 * bits of the style choose the buttons and the next four the icon, so each is read through its own
 * mask.
 */
#include "gui/qt/MessageBox.h"

#include <QMessageBox>
#include <QString>

#include "platform/UserInterface.h"

namespace platform::qt {
namespace {

constexpr unsigned BOX_TYPEMASK = 0x000F;
constexpr unsigned BOX_ICONMASK = 0x00F0;

QMessageBox::Icon icon(unsigned style)
{
    switch (style & BOX_ICONMASK) {
    case BOX_ICONHAND:
        return QMessageBox::Critical;
    case BOX_ICONQUESTION:
        return QMessageBox::Question;
    case BOX_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case BOX_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

int showMessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned style)
{
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromStdString(title));
    // Plain text keeps a "<" or "&" in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(icon(style));
    box.setWindowModality(Qt::ApplicationModal);
    if ((style & BOX_TYPEMASK) == BOX_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Whatever ends the box other than Yes, Esc included, counts as ANSWER_NO.
        return box.exec() == QMessageBox::Yes ? ANSWER_YES : ANSWER_NO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ANSWER_OK;
}

}  // namespace platform::qt
