#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The reason of the first failure; empty while none.
std::string failure;

bool failed(int error)
{
    if (failure.empty())
        failure = std::strerror(error != 0 ? error : EIO);
    return false;
}

}  // namespace

bool writeStandardOutput(std::string_view bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return failed(errno);
    return failure.empty();
}

bool flushStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return failed(errno);
    return failure.empty();
}

const std::string& standardOutputError() { return failure; }

bool StandardOutputTextFile::writeLine(std::string_view line)
{
    return writeStandardOutput(line) && writeStandardOutput("\r\n");
}

bool StandardOutputTextFile::close() { return flushStandardOutput(); }
