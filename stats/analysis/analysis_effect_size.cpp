#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/noncentral_chi_squared.h"

#include <algorithm>
#include <cmath>

namespace {

// A non-centrality lambda in V's form, sqrt(lambda / (N (k - 1))), k the
// lesser of the numbers of rows and columns; capped at 1, as V cannot pass
// it where chi-square is near its greatest, N (k - 1).
double vOfNonCentrality(const Analysis& analysis, double lambda)
{
    const std::int64_t k = std::min(analysis.table.nr, analysis.table.nc);
    const double greatest = static_cast<double>(analysis.total) * static_cast<double>(k - 1);
    return std::min(1.0, std::sqrt(lambda / greatest));
}

}  // namespace

// Cramer's V is sqrt(chi2 / (N (k - 1))). Its interval inverts the test
// (Steiger & Fouladi 1997; Smithson 2003): chi-square is noncentral with
// non-centrality lambda, and the ends are the lambdas at which the observed
// statistic cuts off 0.975 and 0.025 of the distribution below it, each in
// V's form. An end is 0 where even lambda = 0 leaves less than that below
// the statistic.
Interval cramersVInterval(const Analysis& analysis)
{
    const auto df = static_cast<double>(analysis.resultLineStatistics.df);
    const NonCentralities lambda = nonCentralityLimits(analysis.resultLineStatistics.chi2, df, 0.025);
    return {vOfNonCentrality(analysis, lambda.low), vOfNonCentrality(analysis, lambda.high)};
}

// The interval covers lambda, whose unbiased estimate is chi2 - df (the
// noncentral chi-square's mean is df + lambda), not chi2: V, built on chi2,
// overstates it by df on average and can lie above the interval in a sparse
// table of many cells. This estimate, clipped at 0, lies inside: the
// distribution's mean is in neither tail, its cdf there .5 to .69.
double cramersVAdjusted(const Analysis& analysis)
{
    const auto df = static_cast<double>(analysis.resultLineStatistics.df);
    return vOfNonCentrality(analysis, std::max(0.0, analysis.resultLineStatistics.chi2 - df));
}
