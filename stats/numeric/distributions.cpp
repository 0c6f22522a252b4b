/*
 * Evaluates chi-squared and normal tail probabilities and the normal quantile through Boost.Math's
 * non-throwing policy.
 */
#include "stats/numeric/distributions.h"

#include "stats/numeric/boost_policy.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

double chiSquaredUpperTail(double statistic, double degreesOfFreedom)
{
    // Negated tests also reject not-a-number arguments, which fail every comparison, and zero
    // degrees of freedom.
    if (!(statistic >= 0.0) || !(degreesOfFreedom > 0.0))
        return std::nan("");
    if (std::isinf(statistic))
        return 0.0;
    return boost::math::gamma_q(0.5 * degreesOfFreedom, 0.5 * statistic, NoThrowPolicy());
}

// erfc(|z| / sqrt 2) covers both tails at once: z = 1.96 gives about 0.05.
double normalTwoSidedP(double z) { return boost::math::erfc(std::fabs(z) / std::sqrt(2.0), NoThrowPolicy()); }

double normalQuantile(double probability)
{
    return boost::math::quantile(boost::math::normal_distribution<double, NoThrowPolicy>(), probability);
}
