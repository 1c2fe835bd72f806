#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool StandardOutputTextFile::writeLine(std::string_view line)
{
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputs("\r\n", stdout) == EOF) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

bool StandardOutputTextFile::close()
{
    if (std::fflush(stdout) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}
