#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold whatever the input: when it does not, the target stops as a crash
// would, so that the fuzzer keeps the input.
inline void exiger(bool condition, const char *propriete)
{
    if (condition)
        return;
    std::fprintf(stderr, "Propriété non tenue : %s\n", propriete);
    std::abort();
}
