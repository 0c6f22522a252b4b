#include "stats/fisher/fisher_exact.h"

#include "stats/numeric/boost_policy.h"
#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_monte_carlo.h"
#include "stats/fisher/detail/fisher_network.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/fisher_two_by_two.h"
#include "stats/fisher/detail/log_factorials.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>

namespace {

constexpr double kIntervalTail = 0.005;  // each side of the 99% interval

FisherResult monteCarloResult(std::uint64_t counted, std::uint64_t tables, FisherEstimateReason reason)
{
    using Binomial = boost::math::binomial_distribution<double, NoThrowPolicy>;
    const double trials = static_cast<double>(tables);
    const double successes = static_cast<double>(counted);
    FisherResult result;
    result.method = FisherMethod::monteCarlo;
    result.tables = tables;
    result.estimateReason = reason;
    result.p = (successes + 1.0) / (trials + 1.0);
    result.pLow = tables == 0 ? 0.0 : Binomial::find_lower_bound_on_p(trials, successes, kIntervalTail);
    result.pHigh = tables == 0 ? 1.0 : Binomial::find_upper_bound_on_p(trials, successes, kIntervalTail);
    return result;
}

} // namespace

std::optional<FisherResult> fisherExactTest(const FrequencyTable& frequencies, const FisherOptions& options)
{
    const std::optional<FisherTable> table = fisherTableOf(frequencies);
    if (!table)
        return std::nullopt;
    // The time limit counts from the start, ln k! included.
    const auto start = std::chrono::steady_clock::now();
    FisherProgress progress(options.progress, options.cancelled);
    if (progress.cancelled())
        return std::nullopt;
    const bool onlyTable = table->rows < 2 || table->cols < 2;  // the observed table is the only one
    if (onlyTable || (table->rows == 2 && table->cols == 2 && options.exactWorkLimit > 0)) {
        progress.report(1.0);
        return FisherResult{onlyTable ? 1.0 : fisherTwoByTwoP(*table), FisherMethod::exact, 0.0, 0.0, 0};
    }

    // Both the enumeration's closed forms and the sampler look up ln k! up to the grand total.
    const LogFactorials logFactorials(table->total, table->largestCell());
    const FisherCriterion criterion = fisherCriterionOf(*table, logFactorials);
    FisherEstimateReason reason = FisherEstimateReason::chosen;
    // A network with more rows than kFisherExactRows would not finish within any budget.
    if (options.exactWorkLimit > 0 && std::min(table->rows, table->cols) > kFisherExactRows) {
        reason = FisherEstimateReason::workLimit;
    } else if (options.exactWorkLimit > 0) {
        NetworkLimits limits{.work = options.exactWorkLimit, .deadline = std::nullopt};
        if (options.exactTimeLimit)
            limits.deadline = start + *options.exactTimeLimit;
        const NetworkOutcome exact = fisherNetworkP(*table, criterion, logFactorials, limits, progress);
        if (exact.status == NetworkStatus::cancelled)
            return std::nullopt;
        if (exact.status == NetworkStatus::done)
            return FisherResult{exact.p, FisherMethod::exact, 0.0, 0.0, 0};
        reason = exact.status == NetworkStatus::overTimeLimit ? FisherEstimateReason::timeLimit
                                                              : FisherEstimateReason::workLimit;
    }

    progress.beginPhase();
    const MonteCarloRun run{options.monteCarloTables, options.seed, options.threads};
    const std::optional<std::uint64_t> counted = countTablesAtMostAsProbable(*table, criterion, logFactorials, run, progress);
    if (!counted)
        return std::nullopt;
    return monteCarloResult(*counted, options.monteCarloTables, reason);
}
