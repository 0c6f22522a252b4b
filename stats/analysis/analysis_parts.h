#pragma once

#include "stats/analysis/analysis.h"

// The parts of analyseTable for particular shapes of table; each takes a
// table whose statistics are defined.

// 2 x 2 tables, from the analysis's counts and expected counts; `quantile`
// is the normal quantile of the intervals.
TwoByTwoFigures twoByTwoFigures(const Analysis& analysis, double quantile);

// Square tables, around the kappa of the result lines: the identity-weight
// case of weightedKappa below, with the test of kappa = 0.
KappaFigures kappaFigures(const Analysis& analysis, double quantile);

// The agreement weights of a kappa: 1 on the diagonal and off it 0
// (Cohen's), 1 - |i - j| / (k - 1) (linear) or 1 - ((i - j) / (k - 1))^2
// (quadratic).
enum class KappaWeights { identity, linear, quadratic };

// Square tables: kappa with those weights, without the test of kappa = 0.
KappaFigures weightedKappa(const Analysis& analysis, KappaWeights weights, double quantile);

// Square tables: weighted kappa and the test of symmetry.
AgreementFigures agreementFigures(const Analysis& analysis, double quantile);

// 2 x 2 tables: the risk difference, the number needed to treat and the
// conditional odds ratio.
RiskFigures riskFigures(const Analysis& analysis, double quantile);

// Every table: Cramer's V's 95% interval, and the estimate of what it
// covers, sqrt(max(0, chi2 - df) / (N (k - 1))).
Interval cramersVInterval(const Analysis& analysis);
double cramersVAdjusted(const Analysis& analysis);
