#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"

#include <string>

// The readable full report, aligned and labelled, lines ended by '\n': the
// table with its totals, then expected counts, contributions to chi-square,
// adjusted residuals, the tests, the measures, and the parts for 2 x 2 and
// square tables. For a table whose statistics are undefined: the table and
// the sentence that says why (only the sentence for a table of a shape no
// grid holds).
std::string reportText(const Analysis& analysis, const FisherOutcome& fisher);
