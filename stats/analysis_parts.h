#pragma once

#include "stats/analysis.h"

// The parts of analyseTable for particular shapes of table; each takes a
// table whose statistics are defined.

// 2 x 2 tables; `z` is the normal quantile of the intervals.
TwoByTwoFigures twoByTwoFigures(const FrequencyTable& table, const Analysis& analysis, double z);

// Square tables; `kappa` is the main window's value.
KappaFigures kappaFigures(const FrequencyTable& table, std::int64_t total, double kappa, double z);
