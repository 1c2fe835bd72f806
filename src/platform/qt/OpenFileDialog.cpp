/*
 * Asks for one file name in a modal Qt dialog run on the GUI thread and hands it back in the file
 * system's encoding, or nothing when there is no choice. The request's flags decide how strictly
 * the name is checked, partly by Qt's file mode and partly by an extra folder check on acceptance.
 */
#include "platform/qt/OpenFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/qt/GuiThread.h"
#include "platform/qt/WindowShell.h"

namespace platform::qt {
namespace {

// Patterns as the Windows dialog reads them: "*.*" is every name, ";" separates patterns.
QString patterns(const std::string& pattern)
{
    // Qt separates patterns with blanks, and its "*.*" would miss names without a dot: "*.dbf;
    // *.*" becomes "*.dbf *".
    QStringList list = QString::fromStdString(pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& entry : list) {
        entry = entry.trimmed();
        if (entry == QStringLiteral("*.*"))
            entry = QStringLiteral("*");
    }
    return list.join(u' ');
}

class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* owner, const platform::OpenFileRequest& request)
        : QFileDialog(owner, QString::fromStdString(request.title), QFile::decodeName(request.initialFolder.c_str())),
          pathMustExist_((request.flags & platform::PICK_FILEMUSTEXIST) == 0 &&
                         (request.flags & platform::PICK_PATHMUSTEXIST) != 0)
    {
        // Qt expects this option to be set before the dialog's other properties.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::HideNameFilterDetails);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((request.flags & platform::PICK_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
        setNameFilter(QString::fromStdString(request.filterDescription) + QStringLiteral(" (") +
                      patterns(request.filterPattern) + u')');
        if (request.defaultExtension && !request.defaultExtension->empty())
            setDefaultSuffix(QString::fromStdString(*request.defaultExtension));
        if (!request.initialName.empty())
            selectFile(QString::fromStdString(request.initialName));
        setWindowModality(Qt::ApplicationModal);
    }

    void accept() override
    {
        if (pathMustExist_) {
            const QStringList files = selectedFiles();
            const QFileInfo chosen(files.value(0));
            // A new name in an existing folder passes. A folder passes too, so that the base class
            // can open it instead of returning it.
            if (!files.isEmpty() && !chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                QMessageBox::warning(this, windowTitle(),
                                     chosen.absolutePath() + QStringLiteral("\nПапка не найдена.\n"
                                                                            "Проверьте правильность пути."));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Set only when the folder must exist but the file need not; ExistingFile mode already refuses
    // missing files.
    bool pathMustExist_;
};

}  // namespace

std::optional<std::string> OpenFileDialog::pick(const platform::OpenFileRequest& request)
{
    return runOnGuiThread([this, &request]() -> std::optional<std::string> {
        // A closing frame gets no new dialog; the caller sees the same result as after a cancel.
        if (shell_.closing())
            return std::nullopt;
        FileDialog dialog(shell_.frame(), request);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty())
            return std::nullopt;
        // Changes the current folder of the whole process, so later relative paths start from the
        // chosen file's folder. A cancelled dialog never gets here.
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
        return QFile::encodeName(chosen).toStdString();
    });
}

}  // namespace platform::qt
