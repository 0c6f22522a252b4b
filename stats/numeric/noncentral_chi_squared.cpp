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

// The lambda with P(X <= statistic) = lowerTail, given that at lambda 0
// it is at least that.
double nonCentralityAt(double statistic, double df, double lowerTail)
{
    // The tail nearer 0 is the one solved, for its relative accuracy.
    const bool upper = lowerTail > 0.5;
    const double tail = upper ? 1.0 - lowerTail : lowerTail;
    const auto f = [&](double lambda) {
        const NonCentralChiSquared distribution(df, lambda);
        return upper ? boost::math::cdf(boost::math::complement(distribution, statistic)) - tail
                     : boost::math::cdf(distribution, statistic) - tail;
    };

    // The guess from the Cornish-Fisher expansion to the skewness term:
    // with mean df + lambda, sd = sqrt(2 (df + 2 lambda)) and skewness
    // g = 2^1.5 (df + 3 lambda) / (df + 2 lambda)^1.5, the quantile is about
    // mean + (z + (z^2 - 1) g / 6) sd, z the normal quantile of the lower
    // tail. statistic = df + lambda + y sd solves for lambda in closed form
    // for a given y; twice with g taken at the lambda before. The guess is
    // then within a few hundredths of sd of the root.
    const double z = boost::math::quantile(boost::math::normal_distribution<double, NoThrowPolicy>(), lowerTail);
    const auto lambdaFor = [statistic, df](double y) {
        const double sd = -2.0 * y + std::sqrt(std::max(0.0, 4.0 * y * y + 4.0 * statistic - 2.0 * df));
        return std::max(0.0, (sd * sd - 2.0 * df) / 4.0);
    };
    double guess = lambdaFor(z);
    for (int round = 0; round < 2; ++round) {
        const double skewness = 2.0 * std::sqrt(2.0) * (df + 3.0 * guess) / std::pow(df + 2.0 * guess, 1.5);
        guess = lambdaFor(z + (z * z - 1.0) * skewness / 6.0);
    }
    const double step = std::max(0.5, 0.05 * std::sqrt(2.0 * (df + 2.0 * guess)));
    const double highest = 4.0 * (statistic + df) + 100.0;
    return rootFromGuess(f, guess, step, 0.0, highest, upper, [](double a, double b) {
        return std::fabs(a - b) <= kRelativeTolerance * std::max(std::fabs(a), std::fabs(b));
    });
}

} // namespace

NonCentralities nonCentralityLimits(double statistic, double df, double tail)
{
    if (!(statistic >= 0.0) || !(df > 0.0) || !(tail > 0.0 && tail < 0.5) || std::isinf(statistic))
        return {std::nan(""), std::nan("")};
    const double central = boost::math::gamma_p(0.5 * df, 0.5 * statistic, NoThrowPolicy());
    return {central < 1.0 - tail ? 0.0 : nonCentralityAt(statistic, df, 1.0 - tail),
            central < tail ? 0.0 : nonCentralityAt(statistic, df, tail)};
}
