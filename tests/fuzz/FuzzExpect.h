// What a fuzz target checks beside the sanitizers: a promise of the code under test that does
// not hold ends the run as a crash, which libFuzzer keeps as the input that shows it.
#pragma once

#include <cstdlib>

inline void expect(bool holds)
{
    if (!holds)
        std::abort();
}
