#include "stats/fisher/fisher_exact.h"

#include "stats/numeric/boost_policy.h"
#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_few_tables.h"
#include "stats/fisher/detail/fisher_large_table.h"
#include "stats/fisher/detail/fisher_monte_carlo.h"
#include "stats/fisher/detail/fisher_network.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/fisher_two_by_two.h"
#include "stats/fisher/detail/log_factorials.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kIntervalTail = 0.005;  // each side of the 99% interval
constexpr std::uint64_t kEnoughAsExtreme = 300;
constexpr double kSmallestReadP = 0.001;

using Binomial = boost::math::binomial_distribution<double, NoThrowPolicy>;

// Whether an estimate stopping early has drawn enough: its p is read to
// about 15% at 99% (Besag and Clifford's sequential rule: stop after h
// tables at least as extreme), or its whole 99% interval lies below .001,
// where the report gives p < .001 and no more.
bool preciseEnough(std::uint64_t counted, std::uint64_t drawn)
{
    return counted >= kEnoughAsExtreme
        || Binomial::find_upper_bound_on_p(static_cast<double>(drawn), static_cast<double>(counted), kIntervalTail)
        < kSmallestReadP;
}

// For progress, the tables an estimate that stops once precise is likely to
// draw, from its p so far: enough for kEnoughAsExtreme as extreme, or, below
// .001, for the 99% upper bound to come under it (that bound is about
// (counted + 2.6 sqrt(counted) + 5.3) / drawn); whole blocks, within the
// most it draws.
std::uint64_t likelyTablesWhenPrecise(std::uint64_t counted, std::uint64_t drawn, std::uint64_t most)
{
    const double p = (static_cast<double>(counted) + 1.0) / (static_cast<double>(drawn) + 1.0);
    double likely = kEnoughAsExtreme / p;
    if (p < kSmallestReadP)
        likely = std::min(likely, (2.6 * std::sqrt(static_cast<double>(counted)) + 5.3) / (kSmallestReadP - p));
    const double blocks = std::ceil(std::max(likely, 1.0) / static_cast<double>(kMonteCarloBlock));
    return std::min(most, static_cast<std::uint64_t>(std::min(blocks, 1e12)) * kMonteCarloBlock);
}

FisherResult monteCarloResult(std::uint64_t counted, std::uint64_t tables, FisherEstimateReason reason)
{
    const double trials = static_cast<double>(tables);
    const double successes = static_cast<double>(counted);
    FisherResult result;
    result.method = FisherMethod::monteCarlo;
    result.tables = tables;
    result.estimateReason = reason;
    result.asExtreme = counted;
    result.p = (successes + 1.0) / (trials + 1.0);
    result.pLow = tables == 0 ? 0.0 : Binomial::find_lower_bound_on_p(trials, successes, kIntervalTail);
    result.pHigh = tables == 0 ? 1.0 : Binomial::find_upper_bound_on_p(trials, successes, kIntervalTail);
    return result;
}

FisherEstimateReason estimateReasonOf(NetworkStatus status)
{
    switch (status) {
    case NetworkStatus::overMemoryLimit:
        return FisherEstimateReason::memoryLimit;
    case NetworkStatus::overTimeLimit:
        return FisherEstimateReason::timeLimit;
    default:
        return FisherEstimateReason::workLimit;
    }
}

// No true p is 0: the observed table itself has a probability above 0.
FisherResult exactResult(double p)
{
    return FisherResult{std::max(p, std::numeric_limits<double>::denorm_min()), FisherMethod::exact, 0.0, 0.0, 0};
}

// More cases than the network and the sampler take: exact where the tables
// with these margins are few, nothing otherwise.
std::optional<FisherResult> largeTableTest(const LargeFisherTable& table, FisherProgress& progress)
{
    const LargeTablePlan plan = largeTablePlan(table);
    std::optional<double> p;
    switch (plan.route) {
    case LargeTablePlan::Route::onlyTable:
        p = 1.0;
        break;
    case LargeTablePlan::Route::twoByTwo:
        p = fisherTwoByTwoP({table.cells[0], table.cells[1], table.cells[2], table.cells[3]});
        break;
    case LargeTablePlan::Route::fewTables:
        p = fewTablesP(plan.table, progress);
        break;
    case LargeTablePlan::Route::tooManyTables:
        break;
    }
    if (!p)
        return std::nullopt;
    progress.report(1.0);
    return exactResult(*p);
}

}  // namespace

std::optional<FisherResult> fisherExactTest(const FrequencyTable& frequencies, const FisherOptions& options)
{
    // The time limit counts from the start, ln k! included.
    const auto start = std::chrono::steady_clock::now();
    FisherProgress progress(options.progress, options.cancelled);
    if (progress.cancelled())
        return std::nullopt;
    if (const std::optional<LargeFisherTable> large = largeFisherTableOf(frequencies))
        return largeTableTest(*large, progress);
    const std::optional<FisherTable> table = fisherTableOf(frequencies);
    if (!table)
        return std::nullopt;
    const bool onlyTable = table->rows < 2 || table->cols < 2;  // the observed table is the only one
    if (onlyTable || (table->rows == 2 && table->cols == 2 && options.exactWorkLimit > 0)) {
        progress.report(1.0);
        return exactResult(
            onlyTable ? 1.0
                      : fisherTwoByTwoP({table->cell(0, 0), table->cell(0, 1), table->cell(1, 0), table->cell(1, 1)}));
    }

    // Both the enumeration's closed forms and the sampler look up ln k! up to the grand total.
    const LogFactorials logFactorials(table->total, table->largestCell());
    const FisherCriterion criterion = fisherCriterionOf(*table, logFactorials);
    FisherEstimateReason reason = FisherEstimateReason::chosen;
    // A network with more rows than kFisherExactRows would not finish within any budget.
    if (options.exactWorkLimit > 0 && std::min(table->rows, table->cols) > kFisherExactRows) {
        reason = FisherEstimateReason::workLimit;
    } else if (options.exactWorkLimit > 0) {
        NetworkLimits limits{
            .work = options.exactWorkLimit, .bytes = options.exactMemoryLimit, .deadline = std::nullopt};
        if (options.exactTimeLimit)
            limits.deadline = start + *options.exactTimeLimit;
        const NetworkOutcome exact = fisherNetworkP(*table, criterion, logFactorials, limits, progress);
        if (exact.status == NetworkStatus::cancelled)
            return std::nullopt;
        if (exact.status == NetworkStatus::done)
            return exactResult(exact.p);
        reason = estimateReasonOf(exact.status);
    }

    progress.beginPhase();
    MonteCarloRun run{options.monteCarloTables, options.seed, options.threads, {}, {}};
    if (options.monteCarloStopsWhenPrecise) {
        run.enough = preciseEnough;
        run.likelyTables = [most = options.monteCarloTables](std::uint64_t counted, std::uint64_t drawn) {
            return likelyTablesWhenPrecise(counted, drawn, most);
        };
    }
    const std::optional<MonteCarloCount> count = countTablesAtMostAsProbable(*table, criterion, logFactorials, run,
                                                                             progress);
    if (!count)
        return std::nullopt;
    return monteCarloResult(count->counted, count->drawn, reason);
}
