// Draws the start dialog of a first showing into a PNG file: quorvex-screenshot OUTPUT.png
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>
#include <iostream>

#include "job/JobSettings.h"
#include "job/StartDialog.h"
#include "gui/qt/Desktop.h"

// Grabs the dialog from inside its own run. The timer is set before the shell runs, ticks every 20
// ms once events are being handled, and does nothing until the dialog's window exists and is
// visible. The first tick that finds it saves the picture and sends Esc. The exit status is 0 only
// if the file was saved and the shell returned 0.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: quorvex-screenshot OUTPUT.png\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    platform::qt::Desktop desktop;
    platform::PlacementRequest placement;
    placement.kind = 4;
    desktop.shell.requestPlacement(placement);
    desktop.shell.createFrame();

    // Once the dialog is up: draw it, then leave it with Esc.
    bool saved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        platform::qt::DialogWindow* dialog = desktop.dialog.window();
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        saved = dialog->grab().save(output, "PNG");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers before it returns and doesn't take ownership, so the event may live
        // on the stack.
        QCoreApplication::sendEvent(dialog, &escape);
    });
    watch.start(20);

    const int status = desktop.shell.run([] {
        platform::shell().setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
        resetJobSettings();
        int dialogStatus = 0;
        STARTDIALOG(dialogStatus);
        platform::shell().stop(dialogStatus == 1 ? 0 : 1);
    });
    if (!saved)
        std::cerr << "quorvex-screenshot: cannot write " << argv[1] << '\n';
    return saved && status == 0 ? 0 : 1;
}
