/*
 * Fixes the observed table's cost and the cut at which other tables count, and takes the observed
 * log probability from that same fixed-point cost.
 */
#include "stats/fisher/detail/fisher_criterion.h"

#include <cmath>

namespace {

constexpr double kRelativeTolerance = 1e-7;

}  // namespace

FisherCriterion fisherCriterionOf(const FisherTable& table, const LogFactorials& logFactorials)
{
    FisherCriterion criterion;
    for (int count : table.cells)
        criterion.observedCost += logFactorials.cost(count);
    // The threshold sits below the observed cost by ln(1 + 1e-7) in cost units, rounded, so tables
    // within the tolerance still count.
    criterion.threshold = criterion.observedCost
        - std::llround(std::log1p(kRelativeTolerance) * logFactorials.unitsPerLn());

    double logMargins = -logFactorials.logFactorial(table.total);
    for (int total : table.rowTotals)
        logMargins += logFactorials.logFactorial(total);
    for (int total : table.colTotals)
        logMargins += logFactorials.logFactorial(total);
    criterion.logObservedProbability = logMargins
        - static_cast<double>(criterion.observedCost) * logFactorials.lnPerUnit();
    return criterion;
}
