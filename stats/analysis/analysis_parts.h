#pragma once

#include "stats/analysis/analysis.h"

// The parts of analyseTable for particular shapes of table; each takes a
// table whose statistics are defined.

// 2 x 2 tables, from the analysis's counts and expected counts; `quantile`
// is the normal quantile of the intervals.
TwoByTwoFigures twoByTwoFigures(const Analysis& analysis, double quantile);

// Square tables, around the kappa of the result lines.
KappaFigures kappaFigures(const Analysis& analysis, double quantile);
