#pragma once

#include "stats/analysis/measure_estimate.h"

struct Analysis;

// The measures of association that take neither variable as ordered, each
// predicting one variable from the other ("rows dependent": the row
// variable is predicted) or both in turn (symmetric).
struct NominalMeasures {
    MeasureEstimate lambdaSymmetric;
    MeasureEstimate lambdaRowsDependent;
    MeasureEstimate lambdaColumnsDependent;
    MeasureEstimate tauRowsDependent;  // Goodman and Kruskal's tau
    MeasureEstimate tauColumnsDependent;
    MeasureEstimate uncertaintySymmetric;
    MeasureEstimate uncertaintyRowsDependent;
    MeasureEstimate uncertaintyColumnsDependent;
};

// For a table whose statistics are defined.
NominalMeasures nominalMeasures(const Analysis& analysis);
