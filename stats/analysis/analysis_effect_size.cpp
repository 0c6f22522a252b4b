#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/noncentral_chi_squared.h"

#include <algorithm>
#include <cmath>

// Cramer's V is sqrt(chi2 / (N (k - 1))), k the lesser of the numbers of
// rows and columns. Its interval inverts the test (Steiger & Fouladi 1997;
// Smithson 2003): chi-square is noncentral with non-centrality lambda, and
// the ends are the lambdas at which the
// observed statistic cuts off 0.975 and 0.025 of the distribution below it,
// each put in V's form as sqrt(lambda / (N (k - 1))). An end is 0 where
// even lambda = 0 leaves less than that below the statistic. The high end
// can pass 1 where chi-square is near its greatest, N (k - 1), as V cannot:
// it is capped at 1.
Interval cramersVInterval(const Analysis& analysis)
{
    const double chi2 = analysis.resultLineStatistics.chi2;
    const auto df = static_cast<double>(analysis.resultLineStatistics.df);
    const std::int64_t k = std::min(analysis.table.nr, analysis.table.nc);
    const double greatest = static_cast<double>(analysis.total) * static_cast<double>(k - 1);
    const auto v = [greatest](double lambda) { return std::min(1.0, std::sqrt(lambda / greatest)); };
    const NonCentralities lambda = nonCentralityLimits(chi2, df, 0.025);
    return {v(lambda.low), v(lambda.high)};
}
