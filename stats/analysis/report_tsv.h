#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"

#include <string>

// The full report for programs: one "name<TAB>value" line per figure, numbers
// with 17 significant digits. In order: pearson_chi2, pearson_df, pearson_p,
// lr_g2, lr_p, cramers_v, contingency_c, min_expected, cells_below_5,
// max_abs_adj_residual, expected_R_C and then adj_residual_R_C for every
// cell (rows outer, from 1); fisher_p and fisher_method ("exact" or
// "monte-carlo"), with fisher_p_low and fisher_p_high for Monte Carlo, only
// once the test has a result; for 2 x 2 tables yates_chi2, yates_p,
// odds_ratio, or_ci_low, or_ci_high, relative_risk, rr_ci_low, rr_ci_high;
// for square tables kappa, kappa_ase, kappa_ci_low, kappa_ci_high, kappa_z,
// kappa_p. Empty for a table whose statistics are undefined.
std::string reportTsv(const Analysis& analysis, const FisherOutcome& fisher);
