#pragma once

#include "stats/analysis/measure.h"

struct Analysis;

// The measures of association that take neither variable as ordered, each
// predicting one variable from the other ("rows dependent": the row
// variable is predicted) or both in turn (symmetric).
struct NominalMeasures {
    Measure lambdaSymmetric;
    Measure lambdaRowsDependent;
    Measure lambdaColumnsDependent;
    Measure tauRowsDependent;  // Goodman and Kruskal's tau
    Measure tauColumnsDependent;
    Measure uncertaintySymmetric;
    Measure uncertaintyRowsDependent;
    Measure uncertaintyColumnsDependent;
};

// For a table whose statistics are defined.
NominalMeasures nominalMeasures(const Analysis& analysis);
