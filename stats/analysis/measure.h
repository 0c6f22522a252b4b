#pragma once

#include <limits>

// A measure of association, its asymptotic standard error (ASE), the delta
// method's standard error not assuming independence, and the test of no
// association it gives: z, the value over its standard error under
// independence, and z's two-sided normal p. A measure with no such test,
// or whose test is undefined, has z and p not-a-number.
struct Measure {
    double value = 0.0;
    double ase = 0.0;
    double z = std::numeric_limits<double>::quiet_NaN();
    double p = std::numeric_limits<double>::quiet_NaN();
};
