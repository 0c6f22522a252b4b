#pragma once

#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>

// Which tables count towards the two-sided p: those with probability at most
// the observed table's times (1 + 1e-7), as R's fisher.test has it. With the
// same margins a table's probability falls as its cost, the fixed-point sum
// of ln x! over its cells, rises, so a table counts when its cost is at least
// `threshold`.
struct FisherCriterion {
    std::int64_t observedCost = 0;
    std::int64_t threshold = 0;
    double logObservedProbability = 0.0;  // from the fixed-point cost, as every counted table's is
};

FisherCriterion fisherCriterionOf(const FisherTable& table, const LogFactorials& logFactorials);
