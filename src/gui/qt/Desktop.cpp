/*
 * Ties the Qt platform services to one object's life and runs the program on them; a start-up hook
 * that fails gives exit status 1 before the frame is created.
 */
#include "gui/qt/Desktop.h"

#include <QApplication>
#include <iostream>

#include "QuorvexVersion.h"
#include "gui/qt/Resources.h"

namespace platform::qt {

Desktop::Desktop()
{
    QApplication::setApplicationName(QStringLiteral("quorvex"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEX_VERSION_TEXT));
    QApplication::setWindowIcon(applicationIcon());
    // Dialogs hide themselves when they end, and a moment with no visible window must not quit the
    // application while the program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::installTranslator(&qtTexts_);
    // Esc in the start dialog while its tables are listed stops the listing.
    dialog.onEscapeWhileBusy([this] { progress.stopSearch(); });
}

Desktop::~Desktop() { QCoreApplication::removeTranslator(&qtTexts_); }

int runDesktop(const std::function<bool()>& startup, std::function<void()> program)
{
    Desktop desktop;
    if (!startup()) {
        std::cerr << "Quorvex: программа не может начать работу (ошибка при запуске)\n";
        return 1;
    }
    desktop.shell.createFrame();
    return desktop.shell.run(std::move(program));
}

}  // namespace platform::qt
