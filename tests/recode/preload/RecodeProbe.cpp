// Recodes or checks one table and prints the result:
//   recode-probe PATH dos|windows|check [WINDOW_BYTES]
// ("dos": DOS to Windows, "windows": Windows to DOS, "check": only read it, rolling back a
// journal left beside it).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "recode/QuorvexSub.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PATH dos|windows|check [WINDOW_BYTES]\n", argv[0]);
        return 64;
    }
    RecodeContext context;
    if (argc == 4)
        context.options.windowBytes = std::strtoul(argv[3], nullptr, 10);
    const int result = std::strcmp(argv[2], "check") == 0
                           ? checkTable(argv[1], context).result
                           : recodeTable(argv[1], std::strcmp(argv[2], "dos") == 0, context).result;
    std::printf("%d\n", result);
    return 0;
}
