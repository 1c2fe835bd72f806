// Recodes one table and prints the result: recode-probe PATH dos|windows
// ("dos": DOS to Windows, "windows": Windows to DOS).
#include <cstdio>
#include <cstring>

#include "QuorvexSub.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH dos|windows\n", argv[0]);
        return 64;
    }
    std::printf("%d\n", QUORVEXSUB(argv[1], std::strcmp(argv[2], "dos") == 0));
    return 0;
}
