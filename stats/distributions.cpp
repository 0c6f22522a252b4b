/*
 * Computes chi-squared and standard normal tail probabilities and the normal quantile with
 * Boost.Math, under a policy that ignores domain, pole, overflow, evaluation and rounding errors
 * instead of throwing.
 */
#include "stats/distributions.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

namespace {

namespace policies = boost::math::policies;
using NoThrow = policies::policy<
    policies::domain_error<policies::ignore_error>,
    policies::pole_error<policies::ignore_error>,
    policies::overflow_error<policies::ignore_error>,
    policies::evaluation_error<policies::ignore_error>,
    policies::rounding_error<policies::ignore_error>>;

} // namespace

// Returns NaN for a NaN or negative statistic and for NaN or non-positive degrees of freedom.
// Otherwise it is the regularized upper incomplete gamma Q(k/2, x/2); for example, 2 degrees of
// freedom and a statistic of 2 give Q(1, 1) = e^-1, about 0.368.
double chiSquaredUpperTail(double statistic, double degreesOfFreedom)
{
    if (!(statistic >= 0.0) || !(degreesOfFreedom > 0.0))
        return std::nan("");
    // An infinite statistic leaves no upper tail.
    if (std::isinf(statistic))
        return 0.0;
    return boost::math::gamma_q(0.5 * degreesOfFreedom, 0.5 * statistic, NoThrow());
}

double normalTwoSidedP(double z)
{
    // The two-sided tail is erfc(|z| / sqrt 2); z = 1.96 gives about 0.05.
    return boost::math::erfc(std::fabs(z) / std::sqrt(2.0), NoThrow());
}

double normalQuantile(double probability)
{
    return boost::math::quantile(boost::math::normal_distribution<double, NoThrow>(), probability);
}
