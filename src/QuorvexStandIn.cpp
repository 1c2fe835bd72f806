// Stand-in for the job driver until it lands: shows the start dialog until the person leaves it.
#include "JobSettings.h"
#include "Quorvex.h"
#include "StartDialog.h"
#include "platform/Platform.h"

bool INITIALSETTINGS()
{
    platform::PlacementRequest request;
    request.kind = 4;
    platform::shell().requestPlacement(request);
    return true;
}

void QUORVEX()
{
    platform::shell().setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
    int status = 0;
    do {
        resetJobSettings();
        STARTDIALOG(status);
    } while (status == 0);
    platform::shell().stop(0);
}
