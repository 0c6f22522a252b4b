#include "stats/fisher/detail/fisher_two_by_two.h"

#include "stats/fisher/detail/hypergeometric_log.h"
#include "stats/fisher/detail/hypergeometric_steps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kRelativeTolerance = 1e-7;
// A tail stops where all it has left is below this share of its sum.
constexpr double kNegligible = 1e-17;

// The probabilities from `start` outward to the end of the range, relative to
// start's. Away from the mode each ratio of neighbours is smaller than the one
// before, so with the next ratio r below 1 all that is left is at most
// term r / (1 - r).
double tailFrom(const HypergeometricSteps& steps, std::int64_t start, bool upward)
{
    double sum = 1.0;
    double term = 1.0;
    for (std::int64_t x = start; upward ? x < steps.highest() : x > steps.lowest(); x += upward ? 1 : -1) {
        const double ratio = upward ? steps.up(x) : steps.down(x);
        if (ratio < 1.0 && term * ratio <= kNegligible * (1.0 - ratio) * sum)
            break;
        term *= ratio;
        sum += term;
    }
    return sum;
}

long double logSum(long double a, long double b)
{
    const long double larger = std::max(a, b);
    if (larger == -std::numeric_limits<long double>::infinity())
        return larger;
    return larger + std::log(std::exp(a - larger) + std::exp(b - larger));
}

}  // namespace

double fisherTwoByTwoP(const std::array<std::int64_t, 4>& counts)
{
    // The first cell: the successes among the first row's draws.
    const HypergeometricSteps steps{counts[0] + counts[1] + counts[2] + counts[3], counts[0] + counts[2],
                                    counts[0] + counts[1]};
    const auto logP = [&steps](std::int64_t x) { return hypergeometricLogProbability(steps, x); };
    const std::int64_t mode = std::clamp(steps.mode(), steps.lowest(), steps.highest());
    const long double limit = logP(counts[0]) + std::log1p(static_cast<long double>(kRelativeTolerance));
    if (logP(mode) <= limit)
        return 1.0;

    // ln P rises to the mode and falls after it: the run above the limit is
    // [firstAbove, lastAbove], and both ends are found by bisection.
    std::int64_t low = steps.lowest();
    std::int64_t high = mode;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (logP(middle) > limit)
            high = middle;
        else
            low = middle + 1;
    }
    const std::int64_t firstAbove = low;
    low = mode;
    high = steps.highest();
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (logP(middle) > limit)
            low = middle;
        else
            high = middle - 1;
    }
    const std::int64_t lastAbove = low;

    long double logCounted = -std::numeric_limits<long double>::infinity();
    if (firstAbove > steps.lowest())
        logCounted = logP(firstAbove - 1) + std::log(static_cast<long double>(tailFrom(steps, firstAbove - 1, false)));
    if (lastAbove < steps.highest())
        logCounted = logSum(
            logCounted, logP(lastAbove + 1) + std::log(static_cast<long double>(tailFrom(steps, lastAbove + 1, true))));
    return std::min(1.0, static_cast<double>(std::exp(logCounted)));
}
