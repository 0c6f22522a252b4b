#include "stats/numeric/noncentral_chi_squared.h"

#include "stats/numeric/boost_policy.h"
#include "stats/numeric/root_search.h"

#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

namespace {

using NonCentralChiSquared = boost::math::non_central_chi_squared_distribution<double, NoThrowPolicy>;

constexpr double kRelativeTolerance = 1e-12;

} // namespace

double nonCentralityAtLowerTail(double statistic, double df, double lowerTail)
{
    if (!(statistic >= 0.0) || !(df > 0.0) || !(lowerTail > 0.0 && lowerTail < 1.0) || std::isinf(statistic))
        return std::nan("");
    if (boost::math::gamma_p(0.5 * df, 0.5 * statistic, NoThrowPolicy()) < lowerTail)
        return 0.0;

    // The tail nearer 0 is the one solved, for its relative accuracy.
    const bool upper = lowerTail > 0.5;
    const double tail = upper ? 1.0 - lowerTail : lowerTail;
    const auto f = [&](double lambda) {
        const NonCentralChiSquared distribution(df, lambda);
        return upper ? boost::math::cdf(boost::math::complement(distribution, statistic)) - tail
                     : boost::math::cdf(distribution, statistic) - tail;
    };

    // The guess from the normal approximation, mean df + lambda and
    // variance 2 (df + 2 lambda): statistic = df + lambda + z sd solved for
    // lambda, z the normal quantile of the lower tail; its error is a
    // fraction of that standard deviation.
    const double z = boost::math::quantile(boost::math::normal_distribution<double, NoThrowPolicy>(), lowerTail);
    const double sd = -2.0 * z + std::sqrt(std::max(0.0, 4.0 * z * z + 4.0 * statistic - 2.0 * df));
    const double guess = std::max(0.0, (sd * sd - 2.0 * df) / 4.0);
    const double step = 0.25 * std::max(1.0, sd);
    const double highest = 4.0 * (statistic + df) + 100.0;
    return rootFromGuess(f, guess, step, 0.0, highest, upper, [](double a, double b) {
        return std::fabs(a - b) <= kRelativeTolerance * std::max(std::fabs(a), std::fabs(b));
    });
}
