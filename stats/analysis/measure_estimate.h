#pragma once

// A measure of association and its asymptotic standard error (ASE), the
// delta method's standard error not assuming independence.
struct MeasureEstimate {
    double value = 0.0;
    double ase = 0.0;
};
