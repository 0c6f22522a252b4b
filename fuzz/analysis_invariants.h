#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"

// The invariants of the full analysis of a table, whatever its counts, and
// of the two report texts written from it with the given Fisher outcome.
void checkAnalysis(const FrequencyTable& table, const Analysis& analysis);
void checkReports(const Analysis& analysis, const FisherOutcome& fisher);
