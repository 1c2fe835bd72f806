/*
 * Keeps the shell and its services alive on runDesktop()'s stack, from before the start-up hook is
 * called until the event loop has returned. Both early failures show a message box without an
 * owner, as no frame exists to own it.
 */
#include "gui/win32/Desktop.h"

#include "gui/win32/MessageBox.h"

namespace platform::win32 {

Desktop::Desktop(HINSTANCE instance) : shell(instance), dialog(shell, instance) {}

int runDesktop(HINSTANCE instance, const std::function<bool()>& startup, std::function<void()> program)
{
    Desktop desktop(instance);
    if (!startup()) {
        showMessageBox(nullptr, "Программа не может начать работу (ошибка при запуске)", platform::MESSAGE_TITLE,
                       MB_OK | MB_ICONHAND);
        return 1;
    }
    if (!desktop.shell.createFrame()) {
        showMessageBox(nullptr, "Программа не может начать работу (окно программы не создано)", platform::MESSAGE_TITLE,
                       MB_OK | MB_ICONHAND);
        return 1;
    }
    return desktop.shell.run(std::move(program));
}

}  // namespace platform::win32
