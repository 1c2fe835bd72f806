#include "StandardOutput.h"

using platform::StandardStream;

bool printOutput(std::string_view text)
{
    std::string ignored;
    return platform::writeStandard(StandardStream::Output, text, ignored);
}

void printError(std::string_view text)
{
    std::string ignored;
    // Standard output first, so that what was said before stands before the error.
    platform::flushStandard(StandardStream::Output, ignored);
    platform::writeStandard(StandardStream::Error, text, ignored);
    platform::flushStandard(StandardStream::Error, ignored);
}

bool StandardOutputTextFile::writeLine(std::string_view line)
{
    return platform::writeStandard(StandardStream::Output, line, error_)
           && platform::writeStandard(StandardStream::Output, "\r\n", error_);
}

bool StandardOutputTextFile::close() { return platform::flushStandard(StandardStream::Output, error_); }
