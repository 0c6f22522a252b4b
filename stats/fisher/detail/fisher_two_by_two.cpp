#include "stats/fisher/detail/fisher_two_by_two.h"

#include "stats/fisher/detail/hypergeometric_steps.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kRelativeTolerance = 1e-7;
// Below this share of the mode's probability a term no longer changes a sum.
constexpr double kNegligible = 1e-300;

}  // namespace

double fisherTwoByTwoP(const FisherTable& table)
{
    // The first cell: the successes among the first row's draws.
    const HypergeometricSteps steps{table.total, table.colTotals[0], table.rowTotals[0]};
    const std::int64_t mode = steps.mode();
    const std::int64_t observed = table.cell(0, 0);

    // The observed table's relative probability, walked to from the mode.
    double atObserved = 1.0;
    for (std::int64_t x = mode; x < observed && atObserved > 0.0; ++x)
        atObserved *= steps.up(x);
    for (std::int64_t x = mode; x > observed && atObserved > 0.0; --x)
        atObserved *= steps.down(x);
    const double limit = atObserved * (1.0 + kRelativeTolerance);

    double all = 1.0;
    double counted = 1.0 <= limit ? 1.0 : 0.0;
    double term = 1.0;
    for (std::int64_t x = mode; x < steps.highest() && term > kNegligible; ++x) {
        term *= steps.up(x);
        all += term;
        counted += term <= limit ? term : 0.0;
    }
    term = 1.0;
    for (std::int64_t x = mode; x > steps.lowest() && term > kNegligible; --x) {
        term *= steps.down(x);
        all += term;
        counted += term <= limit ? term : 0.0;
    }
    return std::min(1.0, counted / all);
}
