/*
 * Loads dialog templates, bitmaps and the icon from Qt's resource tree, building each path from a
 * number: template 106 is read from ":/quorvex/dialogs/106.tsv".
 */
#include "gui/qt/Resources.h"

#include <QFile>
#include <QString>

namespace platform::qt {

std::optional<DialogTemplate> dialogTemplateResource(int id)
{
    QFile file(QStringLiteral(":/quorvex/dialogs/%1.tsv").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    return parseDialogTemplate(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

QPixmap bitmapResource(int id) { return QPixmap(QStringLiteral(":/quorvex/bitmaps/%1.bmp").arg(id)); }

QIcon applicationIcon()
{
    QIcon icon;
    // Several sizes let Qt take the nearest instead of scaling one picture.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quorvex/icons/quorvex-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace platform::qt
