/*
 * Shows Qt's file dialog on the GUI thread and hands the confirmed path back to the calling thread
 * as file-system bytes. Each pick builds a fresh dialog from the request; between picks only the
 * folder of the last one is kept, and a cancelled dialog leaves it alone. The dialog reaches into
 * Qt's own widgets by object name to set column widths and to restore a preset name, and a proxy
 * model rewords the detail columns.
 */
#include "gui/qt/OpenFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <iterator>

#include "gui/qt/GuiThread.h"
#include "gui/qt/WindowShell.h"

namespace platform::qt {
namespace {

constexpr int NAME_COLUMN = 0;
constexpr int SIZE_COLUMN = 1;
constexpr int TYPE_COLUMN = 2;
constexpr int DATE_COLUMN = 3;

// Patterns as the Windows dialog reads them: "*.*" is every name, ";" separates patterns.
QString patterns(const std::string& pattern)
{
    // Qt separates the patterns of a filter by spaces, so "*.dbf; *.*" becomes "*.dbf *"; empty
    // parts, as after a closing ";", are dropped.
    QStringList list = QString::fromStdString(pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& entry : list) {
        entry = entry.trimmed();
        if (entry == QStringLiteral("*.*"))
            entry = QStringLiteral("*");
    }
    return list.join(u' ');
}

// "370 байт", "2 байта", "1,5 КБ", "10,0 МБ".
QString russianSize(qint64 bytes, const QLocale& russian)
{
    if (bytes < 1024) {
        // Russian takes "байта" after a last digit of 2 to 4, except for 12 to 14: 22 gives "22
        // байта", while 12 and 112 (112 % 100 = 12) give "байт".
        const qint64 tens = bytes % 100;
        const qint64 ones = bytes % 10;
        const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
        return QString::number(bytes) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
    }
    const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ", "ПБ"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Divides until the value is below 1024 or the last unit is reached: 10485760 bytes start as
    // 10240 КБ and become "10,0 МБ". Sizes beyond the last unit stay in it with a larger number.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    return russian.toString(value, 'f', 1) + u' ' + QString::fromUtf8(units[unit]);
}

// Sizes, types and dates of the detail view in Russian, whatever the system's locale and its
// file-type names.
class RussianColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Rewords only the displayed text of the size, type and date columns. Names, icons, alignment
    // and the other roles pass through from the file model unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() == NAME_COLUMN)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and the file model understands only its own, hence the
        // mapping.
        const QFileInfo entry = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SIZE_COLUMN:
            return entry.isDir() ? QString() : russianSize(entry.size(), russian_);
        case TYPE_COLUMN:
            if (entry.isDir())
                return QStringLiteral("Папка");
            // Only the part after the last dot counts: "a.tar.gz" shows "Файл GZ".
            return entry.suffix().isEmpty() ? QStringLiteral("Файл")
                                            : QStringLiteral("Файл ") + entry.suffix().toUpper();
        case DATE_COLUMN:
            return russian_.toString(entry.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    const QLocale russian_{QLocale::Russian, QLocale::Russia};
};

// A file dialog with two ways of confirming. An ordinary pick leaves the decision to Qt; a folder
// pick also takes a folder as the answer and puts the preset name into it.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* owner, const platform::OpenFileRequest& request, const QString& folder)
        : QFileDialog(owner, QString::fromStdString(request.title), folder),
          folderPick_(platform::isFolderPick(request)),
          presetName_(QString::fromStdString(request.initialName))
    {
        // The proxy model and the lookups of child widgets below work only with the dialog Qt
        // draws itself; a native one has no such widgets.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::HideNameFilterDetails);
        setProxyModel(new RussianColumns(this));
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((request.flags & platform::PICK_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                        : QFileDialog::AnyFile);
        setNameFilter(QString::fromStdString(request.filterDescription) + QStringLiteral(" (")
                      + patterns(request.filterPattern) + u')');
        if (request.defaultExtension && !request.defaultExtension->empty())
            setDefaultSuffix(QString::fromStdString(*request.defaultExtension));
        if (!presetName_.isEmpty())
            selectFile(presetName_);
        setWindowModality(Qt::ApplicationModal);
        fitColumns();
        // A folder browsed into by the person shows the preset name again.
        if (folderPick_) {
            // Only an empty name or ".." is replaced, so a name the person typed survives the
            // change of folder.
            connect(this, &QFileDialog::directoryEntered, this, [this] {
                if (QLineEdit* name = nameBox(); name && (name->text().isEmpty() || name->text() == u".."))
                    name->setText(presetName_);
            });
        }
    }

    // The path confirmed; empty until then.
    QString chosen() const { return chosen_; }

    // chosen_ is set only when the dialog really closes as accepted. Qt's accept() may instead
    // enter a folder or show a warning and stay open; result() is then not Accepted and chosen_
    // stays empty.
    void accept() override
    {
        if (!folderPick_) {
            QFileDialog::accept();
            chosen_ = result() == QDialog::Accepted ? selectedFiles().value(0) : QString();
            return;
        }
        const QFileInfo chosen(selectedFiles().value(0));
        const QLineEdit* name = nameBox();
        // A folder typed or selected is the pick, in the preset name's place; ".." goes up.
        if (chosen.isDir() && !(name && name->text() == u"..")) {
            // With the preset name "x.dbf", picking the folder /data/base yields /data/base/x.dbf,
            // whether or not that file exists.
            chosen_ = QDir(chosen.absoluteFilePath()).filePath(presetName_);
            // Skips QFileDialog::accept(), which would enter the folder instead of closing the
            // dialog.
            QDialog::accept();
            return;
        }
        // Returning without calling the base keeps the dialog open, so the path can be corrected.
        if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 chosen.absolutePath()
                                     + QStringLiteral("\nПапка не найдена.\n"
                                                      "Проверьте правильность пути."));
            return;
        }
        // What remains is ".." or a name in an existing folder; for ".." Qt moves up one level and
        // the dialog stays open.
        QFileDialog::accept();
        chosen_ = result() == QDialog::Accepted ? selectedFiles().value(0) : QString();
    }

private:
    // The name Qt gives its file-name field. The result is null if there is no such child, so
    // callers test it.
    QLineEdit* nameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // Every column of the detail view is as wide as its widest entry; the name takes the rest.
    void fitColumns()
    {
        auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!details)
            return;
        QHeaderView* header = details->header();
        // A stretched last section would take the spare width meant for the name column.
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column,
                                         column == NAME_COLUMN ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        const int letter = fontMetrics().averageCharWidth();
        // At least 100 average letters wide and 36 lines high; a dialog already larger is not
        // shrunk.
        resize(std::max(width(), 100 * letter), std::max(height(), 36 * fontMetrics().height()));
    }

    bool folderPick_;
    QString presetName_;
    QString chosen_;
};

}  // namespace

std::optional<std::string> OpenFileDialog::pick(const platform::OpenFileRequest& request)
{
    // Capturing the request by reference is sound because the calling thread waits until this has
    // returned. Once the shell is closing, no dialog opens and the request is answered as
    // cancelled.
    return runOnGuiThread([this, &request]() -> std::optional<std::string> {
        if (shell_.closing())
            return std::nullopt;
        // The search after a pick may leave the current directory elsewhere: the person comes
        // back to where the last pick was made.
        const bool returning = !lastPickFolder_.isEmpty() && QFileInfo(lastPickFolder_).isDir();
        // The request's folder serves again if the last pick's folder has since disappeared.
        FileDialog dialog(shell_.frame(), request,
                          returning ? lastPickFolder_ : QFile::decodeName(request.initialFolder.c_str()));
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.chosen();
        lastPickFolder_ = QFileInfo(chosen).absolutePath();
        QDir::setCurrent(lastPickFolder_);
        return QFile::encodeName(chosen).toStdString();
    });
}

}  // namespace platform::qt
