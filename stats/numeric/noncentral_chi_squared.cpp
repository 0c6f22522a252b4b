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
// Newton's steps stop once the error they leave is below this, relative.
constexpr double kNewtonTolerance = 1e-14;
constexpr double kLargestSeries = 1e6;

// The Cornish-Fisher expansion of the quantile to the terms in the
// skewness g = 2^1.5 (df + 3 lambda) / (df + 2 lambda)^1.5 and the excess
// kurtosis e = 12 (df + 4 lambda) / (df + 2 lambda)^2:
//   mean + (z + (z^2 - 1) g / 6 + (z^3 - 3z) e / 24 - (2z^3 - 5z) g^2 / 36) sd,
// mean df + lambda, sd = sqrt(2 (df + 2 lambda)), z the normal quantile of
// the lower tail. statistic = df + lambda + y sd solves for lambda in
// closed form for a given y; g and e are taken at the lambda before, from
// the normal approximation's. Its relative error falls as 1 / lambda:
// about 5e-7 at lambda 1000, 5e-13 at 1e6 (against the series).
double cornishFisherNonCentrality(double statistic, double df, double lowerTail)
{
    const double z = boost::math::quantile(boost::math::normal_distribution<double, NoThrowPolicy>(), lowerTail);
    const auto lambdaFor = [statistic, df](double y) {
        const double sd = -2.0 * y + std::sqrt(std::max(0.0, 4.0 * y * y + 4.0 * statistic - 2.0 * df));
        return std::max(0.0, (sd * sd - 2.0 * df) / 4.0);
    };
    double lambda = lambdaFor(z);
    for (int round = 0; round < 4; ++round) {
        const double spread = df + 2.0 * lambda;
        const double g = 2.0 * std::sqrt(2.0) * (df + 3.0 * lambda) / std::pow(spread, 1.5);
        const double e = 12.0 * (df + 4.0 * lambda) / (spread * spread);
        lambda = lambdaFor(z + (z * z - 1.0) * g / 6.0 + (z * z * z - 3.0 * z) * e / 24.0
                           - (2.0 * z * z * z - 5.0 * z) * g * g / 36.0);
    }
    return lambda;
}

// The lambda with P(X <= statistic) = lowerTail, given that at lambda 0
// it is at least that.
double nonCentralityAt(double statistic, double df, double lowerTail)
{
    const double guess = cornishFisherNonCentrality(statistic, df, lowerTail);
    // Beyond this the expansion is within about 5e-13, and the series
    // would take milliseconds (and cannot pass lambda = 2^32).
    if (statistic > kLargestSeries)
        return guess;

    // The tail nearer 0 is the one solved, for its relative accuracy.
    const bool upper = lowerTail > 0.5;
    const double tail = upper ? 1.0 - lowerTail : lowerTail;
    const auto f = [&](double lambda) {
        const NonCentralChiSquared distribution(df, lambda);
        return upper ? boost::math::cdf(boost::math::complement(distribution, statistic)) - tail
                     : boost::math::cdf(distribution, statistic) - tail;
    };

    // Newton's method from the expansion's guess, which is close enough for
    // it to converge at once: the cdf falls in lambda at the rate of the
    // density on df + 2 degrees of freedom (each Poisson term's
    // P(df/2 + j, x/2) - P(df/2 + j + 1, x/2) is 2 f_{df+2+2j}(x)). A few
    // steps cost a fraction of a bracketing search; where they stray, the
    // search below takes over.
    double lambda = guess;
    for (int step = 0; step < 6 && lambda > 0.0; ++step) {
        const double slope = boost::math::pdf(NonCentralChiSquared(df + 2.0, lambda), statistic);
        if (!(slope > 0.0) || !std::isfinite(slope))
            break;
        const double next = lambda + (upper ? -f(lambda) : f(lambda)) / slope;
        if (!(next > 0.0) || !std::isfinite(next))
            break;
        // The cdf bends over the distribution's spread sd, so a step of d
        // leaves an error of about d^2 / sd: within the tolerance, this step
        // is the last.
        const double change = next - lambda;
        const double spread = std::sqrt(2.0 * (df + 2.0 * next));
        if (2.0 * change * change <= kNewtonTolerance * next * spread)
            return next;
        lambda = next;
    }
    const double step = std::max(0.5, 0.05 * std::sqrt(2.0 * (df + 2.0 * guess)));
    const double highest = 4.0 * (statistic + df) + 100.0;
    return rootFromGuess(f, guess, step, 0.0, highest, upper, [](double a, double b) {
        return std::fabs(a - b) <= kRelativeTolerance * std::max(std::fabs(a), std::fabs(b));
    });
}

}  // namespace

NonCentralities nonCentralityLimits(double statistic, double df, double tail)
{
    if (!(statistic >= 0.0) || !(df > 0.0) || !(tail > 0.0 && tail < 0.5) || std::isinf(statistic))
        return {std::nan(""), std::nan("")};
    const double central = boost::math::gamma_p(0.5 * df, 0.5 * statistic, NoThrowPolicy());
    return {central < 1.0 - tail ? 0.0 : nonCentralityAt(statistic, df, 1.0 - tail),
            central < tail ? 0.0 : nonCentralityAt(statistic, df, tail)};
}
