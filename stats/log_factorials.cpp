/*
 * Fills two lookup tables at construction: ln k! as doubles for k up to n, and those logarithms
 * scaled by kCostScale and rounded to integers for k up to maxCost.
 */
#include "stats/log_factorials.h"

#include "stats/boost_policy.h"

#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

LogFactorials::LogFactorials(std::int64_t n, std::int64_t maxCost)
    : logFactorial_(static_cast<std::size_t>(n) + 1), cost_(static_cast<std::size_t>(maxCost) + 1)
{
    for (std::int64_t k = 0; k <= n; ++k)
        logFactorial_[static_cast<std::size_t>(k)] = boost::math::lgamma(static_cast<double>(k) + 1.0, NoThrowPolicy());
    // Each cost reads logFactorial_, so maxCost must not exceed n.
    for (std::int64_t k = 0; k <= maxCost; ++k)
        cost_[static_cast<std::size_t>(k)] = std::llround(logFactorial_[static_cast<std::size_t>(k)] * kCostScale);
}
