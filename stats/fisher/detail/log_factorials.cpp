#include "stats/fisher/detail/log_factorials.h"

#include "stats/numeric/boost_policy.h"

#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A table's cost, at most ln(tableLimit!) in units, stays below this: sums
// with the searches' markers of "never" (a quarter of the 64-bit range) and
// differences of two costs do not overflow.
constexpr double kLargestCost = 1152921504606846976.0;  // 2^60
constexpr int kMostScaleBits = 56;
constexpr int kRoundedScaleBits = 38;
constexpr std::size_t kLargestDoubleFactorial = 170;
// Bound on the error that the primes' rounding adds to a table's ln P.
constexpr double kLargestPrimeError = 2e-9;
// Beyond this total the bound above cannot hold at any scale within kLargestCost.
constexpr std::int64_t kLargestPrimeTotal = 20'000;

// The largest b with ln(n!) x 2^b within kLargestCost.
int scaleBits(double logFactorialOfTotal)
{
    if (logFactorialOfTotal <= 1.0)
        return kMostScaleBits;
    return std::min(kMostScaleBits, static_cast<int>(std::floor(std::log2(kLargestCost / logFactorialOfTotal))));
}

// For k = 0..n, the smallest prime factor of k (0 for 0 and 1).
std::vector<std::int32_t> smallestPrimeFactors(std::int64_t n)
{
    std::vector<std::int32_t> factor(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t p = 2; p <= n; ++p) {
        if (factor[static_cast<std::size_t>(p)] != 0)
            continue;
        for (std::int64_t k = p; k <= n; k += p)
            if (factor[static_cast<std::size_t>(k)] == 0)
                factor[static_cast<std::size_t>(k)] = p;
    }
    return factor;
}

}  // namespace

LogFactorials::LogFactorials(std::int64_t tableLimit, std::int64_t maxCost)
    : logFactorial_(static_cast<std::size_t>(std::max(tableLimit, maxCost)) + 1),
      cost_(static_cast<std::size_t>(maxCost) + 1)
{
    // Up to 170! the factorial itself is a double: its running product in
    // long double, rounded once, gives a logarithm as close as lgamma's, for
    // a tenth of the time.
    long double factorial = 1.0L;
    for (std::size_t k = 0; k < logFactorial_.size(); ++k) {
        if (k > kLargestDoubleFactorial) {
            logFactorial_[k] = computed(static_cast<std::int64_t>(k));
            continue;
        }
        factorial *= static_cast<long double>(std::max<std::size_t>(k, 1));
        logFactorial_[k] = std::log(static_cast<double>(factorial));
    }
    const std::int64_t n = std::max(tableLimit, maxCost);
    int bits = scaleBits(logFactorial_[static_cast<std::size_t>(n)]);

    std::vector<std::int32_t> factor;
    if (n <= kLargestPrimeTotal) {
        factor = smallestPrimeFactors(n);
        // The prime factors of n!, each rounded by at most half a unit.
        std::vector<std::int32_t> primeFactors(factor.size(), 0);
        for (std::size_t k = 2; k < factor.size(); ++k)
            primeFactors[k] = primeFactors[k / static_cast<std::size_t>(factor[k])] + 1;
        const double ofTotal = std::accumulate(primeFactors.begin(), primeFactors.end(), 0.0);
        costsFromPrimes_ = 0.5 * ofTotal * std::ldexp(1.0, -bits) <= kLargestPrimeError;
    }
    if (!costsFromPrimes_)
        bits = std::min(bits, kRoundedScaleBits);
    unitsPerLn_ = std::ldexp(1.0, bits);
    lnPerUnit_ = std::ldexp(1.0, -bits);

    if (!costsFromPrimes_) {
        for (std::size_t k = 0; k < cost_.size(); ++k)
            cost_[k] = std::llround(logFactorial_[k] * unitsPerLn_);
        return;
    }
    // ln k in units, the sum of its prime factors' (each prime's ln rounded
    // once, in long double); ln k! the running sum of those.
    std::vector<std::int64_t> logOf(cost_.size(), 0);
    cost_[0] = 0;
    for (std::size_t k = 1; k < cost_.size(); ++k) {
        const std::size_t p = static_cast<std::size_t>(factor[k]);
        if (k == 1)
            logOf[k] = 0;
        else if (p == k)
            logOf[k] = std::llround(std::ldexp(std::log(static_cast<long double>(k)), bits));
        else
            logOf[k] = logOf[p] + logOf[k / p];
        cost_[k] = cost_[k - 1] + logOf[k];
    }
}

double LogFactorials::computed(std::int64_t k)
{
    return boost::math::lgamma(static_cast<double>(k) + 1.0, NoThrowPolicy());
}
