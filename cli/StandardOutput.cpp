/*
 * Passes the program's output to the platform's streams and keeps the first failure of standard
 * output for good, so callers may ignore single results and ask once at the end.
 */
#include "StandardOutput.h"

#include "platform/Console.h"

using platform::StandardStream;

namespace {

// The reason of the first failure; empty while none.
std::string failure;

bool failed(const std::string& reason)
{
    if (failure.empty())
        failure = reason;
    return false;
}

}  // namespace

bool writeStandardOutput(std::string_view bytes)
{
    std::string reason;
    if (!platform::writeStandard(StandardStream::Output, bytes, reason))
        return failed(reason);
    // After an earlier failure this is false even when the present write succeeded.
    return failure.empty();
}

bool flushStandardOutput()
{
    std::string reason;
    if (!platform::flushStandard(StandardStream::Output, reason))
        return failed(reason);
    return failure.empty();
}

void writeStandardError(std::string_view text)
{
    flushStandardOutput();
    // A failure of standard error is dropped, so it does not count against standard output.
    std::string ignored;
    platform::writeStandard(StandardStream::Error, text, ignored);
    platform::flushStandard(StandardStream::Error, ignored);
}

const std::string& standardOutputError() { return failure; }

bool StandardOutputTextFile::writeLine(std::string_view line)
{
    return writeStandardOutput(line) && writeStandardOutput("\r\n");
}

bool StandardOutputTextFile::close() { return flushStandardOutput(); }
