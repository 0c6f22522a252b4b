#include "stats/fisher_two_by_two.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kRelativeTolerance = 1e-7;
// Below this share of the mode's probability a term no longer changes a sum.
constexpr double kNegligible = 1e-300;

} // namespace

double fisherTwoByTwoP(const FisherTable& table)
{
    // The first cell: `draws` items from `population` of which `successes` count.
    const std::int64_t population = table.total;
    const std::int64_t successes = table.colTotals[0];
    const std::int64_t draws = table.rowTotals[0];
    const std::int64_t failures = population - successes;
    const std::int64_t lowest = std::max<std::int64_t>(0, draws - failures);
    const std::int64_t highest = std::min(draws, successes);
    const std::int64_t mode = (draws + 1) * (successes + 1) / (population + 2);
    const std::int64_t observed = table.cell(0, 0);

    // P(x + 1) / P(x) and P(x - 1) / P(x)
    const auto up = [&](std::int64_t x) {
        return static_cast<double>(successes - x) * static_cast<double>(draws - x) /
               (static_cast<double>(x + 1) * static_cast<double>(failures - draws + x + 1));
    };
    const auto down = [&](std::int64_t x) {
        return static_cast<double>(x) * static_cast<double>(failures - draws + x) /
               (static_cast<double>(successes - x + 1) * static_cast<double>(draws - x + 1));
    };

    // The observed table's relative probability, walked to from the mode.
    double atObserved = 1.0;
    for (std::int64_t x = mode; x < observed && atObserved > 0.0; ++x)
        atObserved *= up(x);
    for (std::int64_t x = mode; x > observed && atObserved > 0.0; --x)
        atObserved *= down(x);
    const double limit = atObserved * (1.0 + kRelativeTolerance);

    double all = 1.0;
    double counted = 1.0 <= limit ? 1.0 : 0.0;
    double term = 1.0;
    for (std::int64_t x = mode; x < highest && term > kNegligible; ++x) {
        term *= up(x);
        all += term;
        counted += term <= limit ? term : 0.0;
    }
    term = 1.0;
    for (std::int64_t x = mode; x > lowest && term > kNegligible; --x) {
        term *= down(x);
        all += term;
        counted += term <= limit ? term : 0.0;
    }
    return std::min(1.0, counted / all);
}
