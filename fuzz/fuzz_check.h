#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant prints what it was and aborts, so that libFuzzer keeps
// the input.
inline void check(bool ok, const char* invariant)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant violated: %s\n", invariant);
    std::abort();
}
