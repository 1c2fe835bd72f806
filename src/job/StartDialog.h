// The start dialog and its click callbacks.
#pragma once

#include <string>

#include "platform/UserInterface.h"

// Template and control ids of the start dialog.
constexpr int START_DIALOG_TEMPLATE = 106;
constexpr int ID_RUN = 1;
constexpr int ID_LEAVE = 2;
constexpr int ID_WINDOWS_TO_DOS = 1037;
constexpr int ID_DOS_TO_WINDOWS = 1038;
constexpr int ID_PICK_OBJECT = 1039;
constexpr int ID_FILE_COUNT = 1041;
constexpr int ID_SINGLE_FILE = 1042;
constexpr int ID_MASS_PROCESSING = 1043;
constexpr int ID_PATH = 1044;

// Shows the start dialog: status 0 when the user started a job, 1 when the user left.
// Leaves status unwritten when the dialog cannot be built.
void STARTDIALOG(int& status);
void S_BUTTON_FILEORPATH(platform::DialogService& dialog, int controlId, int callbackType);
void S_BUTTON_FIND(platform::DialogService& dialog, int controlId, int callbackType);
