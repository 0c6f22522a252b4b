#include "stats/fisher/detail/hypergeometric_log.h"

#include <cmath>

namespace {

constexpr long double kLn2Pi = 1.8378770664093454835606594728112353L;
constexpr std::int64_t kLastSummedFactorial = 15;

// ln k! - ((k + 1/2) ln k - k + ln sqrt(2 pi)), k >= 1: Stirling's remainder.
long double stirlingRemainder(std::int64_t k)
{
    const long double n = static_cast<long double>(k);
    if (k <= kLastSummedFactorial) {
        long double logFactorial = 0.0L;
        for (std::int64_t j = 2; j <= k; ++j)
            logFactorial += std::log(static_cast<long double>(j));
        return logFactorial - (n + 0.5L) * std::log(n) + n - kLn2Pi / 2;
    }
    // The asymptotic series; its next term, 691 / (360360 n^11), is below 1.1e-16 from n = 16 on.
    const long double nn = n * n;
    return (1.0L / 12 - (1.0L / 360 - (1.0L / 1260 - (1.0L / 1680 - 1.0L / (1188 * nn)) / nn) / nn) / nn) / n;
}

// x ln(x / m) + m - x, by its series in (x - m) / (x + m) where x is near m
// and the two sides would cancel.
long double deviance(long double x, long double m)
{
    if (std::fabs(x - m) >= 0.1L * (x + m))
        return x * std::log(x / m) + m - x;
    const long double v = (x - m) / (x + m);
    const long double v2 = v * v;
    long double sum = (x - m) * v;
    long double term = 2 * x * v;
    for (int j = 1; j < 100; ++j) {
        term *= v2;
        const long double next = sum + term / (2 * j + 1);
        if (next == sum)
            break;
        sum = next;
    }
    return sum;
}

// ln (C(m, k) p^k q^(m - k)), q = 1 - p.
long double logBinomialProbability(std::int64_t k, std::int64_t m, long double p, long double q)
{
    const long double mm = static_cast<long double>(m);
    if (k == 0)
        return m == 0 ? 0.0L : p < 0.1L ? -deviance(mm, mm * q) - mm * p : mm * std::log(q);
    if (k == m)
        return q < 0.1L ? -deviance(mm, mm * p) - mm * q : mm * std::log(p);
    const long double kk = static_cast<long double>(k);
    const long double rest = static_cast<long double>(m - k);
    const long double exponent = stirlingRemainder(m) - stirlingRemainder(k) - stirlingRemainder(m - k)
        - deviance(kk, mm * p) - deviance(rest, mm * q);
    return exponent - 0.5L * (kLn2Pi + std::log(kk) + std::log1p(-kk / mm));
}

}  // namespace

long double hypergeometricLogProbability(const HypergeometricSteps& steps, std::int64_t x)
{
    const long double population = static_cast<long double>(steps.population);
    const long double p = static_cast<long double>(steps.draws) / population;
    const long double q = static_cast<long double>(steps.population - steps.draws) / population;
    return logBinomialProbability(x, steps.successes, p, q)
        + logBinomialProbability(steps.draws - x, steps.failures(), p, q)
        - logBinomialProbability(steps.draws, steps.population, p, q);
}

long double logFactorialRatio(std::int64_t b, std::int64_t a)
{
    if (a == b)
        return 0.0L;
    if (a == 0 || b == 0)
        return a == 0 ? logFactorialRatio(b, 1) : -logFactorialRatio(a, 1);
    // ln b! - ln a! = (a + 1/2) ln(1 + d/a) + d ln b - d + the remainders' difference, d = b - a.
    const long double aa = static_cast<long double>(a);
    const long double d = static_cast<long double>(b - a);
    return (aa + 0.5L) * std::log1p(d / aa) + d * std::log(static_cast<long double>(b)) - d + stirlingRemainder(b)
        - stirlingRemainder(a);
}
