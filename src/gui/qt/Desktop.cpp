#include "gui/qt/Desktop.h"

#include <QApplication>
#include <iostream>

#include "QuorvexVersion.h"
#include "gui/qt/Resources.h"

namespace platform::qt {

Desktop::Desktop() : previous_(platform::installed())
{
    QApplication::setApplicationName(QStringLiteral("quorvex"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEX_VERSION_TEXT));
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::installTranslator(&qtTexts_);

    platform::Services services = previous_;
    services.shell = &shell;
    services.dialog = &dialog;
    services.openFileDialog = &openFileDialog;
    services.progress = &progress;
    platform::install(services);
}

Desktop::~Desktop()
{
    platform::install(previous_);
    QCoreApplication::removeTranslator(&qtTexts_);
}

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
