// The desktop program: the Qt window shell running the job cycle.
#include <QApplication>

#include "job/Quorvex.h"
#include "gui/qt/Desktop.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    return platform::qt::runDesktop(INITIALSETTINGS, QUORVEX);
}
