#include "stats/fisher/detail/log_factorials.h"

#include "stats/numeric/boost_policy.h"

#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>

LogFactorials::LogFactorials(std::int64_t tableLimit, std::int64_t maxCost)
    : logFactorial_(static_cast<std::size_t>(std::max(tableLimit, maxCost)) + 1), cost_(static_cast<std::size_t>(maxCost) + 1)
{
    for (std::size_t k = 0; k < logFactorial_.size(); ++k)
        logFactorial_[k] = computed(static_cast<std::int64_t>(k));
    for (std::size_t k = 0; k < cost_.size(); ++k)
        cost_[k] = std::llround(logFactorial_[k] * kCostScale);
}

double LogFactorials::computed(std::int64_t k)
{
    return boost::math::lgamma(static_cast<double>(k) + 1.0, NoThrowPolicy());
}
