/*
 * Prints message boxes on standard output and answers them at once, so that a job never waits for
 * a user.
 */
#include "ConsoleShell.h"

#include "job/Quorvex.h"
#include "StandardOutput.h"

int ConsoleShell::setExitBehaviour(int behaviour)
{
    const int previous = exitBehaviour_;
    exitBehaviour_ = behaviour;
    return previous;
}

int ConsoleShell::messageBox(const std::string& text, const std::string&, unsigned style)
{
    std::string_view rest(text);
    while (true) {
        // For "A\r\n\r\nB" this prints A and B; at the last line, end is npos and substr takes all
        // that is left.
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (!line.empty() && line != LOG_QUESTION) {
            writeStandardOutput(line);
            writeStandardOutput("\n");
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 2);
    }
    flushStandardOutput();
    return (style & platform::BOX_YESNO) != 0 ? platform::ANSWER_NO : platform::ANSWER_OK;
}
