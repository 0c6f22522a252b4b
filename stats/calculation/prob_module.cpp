#include "stats/calculation/prob_module.h"

#include <cmath>
#include <limits>
#include <math.h>

namespace {

constexpr double kCap = 0.9999;
constexpr double kSeriesTolerance = 1e-6;

// ln Gamma(a + 1) by the six-term Lanczos series, with its constants in the
// short form the reference tables of this program were computed with.
double logGammaOfAPlusOne(double a)
{
    const double g = (a + 1.0) - 1.0;
    const double t = g + 5.5;
    const double u = (g + 0.5) * std::log(t) - t;
    double s = 1.0;
    s += 76.18009173 / (g + 1.0);
    s += -86.50532033 / (g + 2.0);
    s += 24.01409822 / (g + 3.0);
    s += -1.231739516 / (g + 4.0);
    s += 0.00120858 / (g + 5.0);
    s += -5.364e-6 / (g + 6.0);
    return u + std::log(2.506628275 * s);
}

// Q(a, x) by the modified Lentz evaluation of its continued fraction, in
// logarithms so that a tail below the smallest double comes out as 0. Used
// only for large x, where the fraction converges within a few rounds.
double upperTailByContinuedFraction(double a, double x)
{
    if (std::isinf(x))
        return 0.0;
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-15;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i <= 10000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < epsilon)
            break;
    }
    // lgamma_r: lgamma's value without its write to the process-wide signgam,
    // so that threads may compute at once.
    int sign = 0;
    return std::exp(-x + a * std::log(x) - lgamma_r(a, &sign) + std::log(h));
}

}  // namespace

double ProbModule::x2prob(double statistic, double degreesOfFreedom)
{
    const double a = 0.5 * std::trunc(degreesOfFreedom);
    const double x = 0.5 * statistic;
    if (x < 0.0)
        return kCap;  // every chi-square value exceeds a negative statistic

    const double gln = logGammaOfAPlusOne(a);
    const double e = std::exp((a * std::log(x) - gln) - x);
    double sum = 0.0;
    if (e != 0.0) {
        sum = 1.0;
        double term = 1.0;
        double k = a;
        do {
            k = k + 1.0;
            term = (term * x) / k;
            sum = term + sum;
        } while (term / sum > kSeriesTolerance);
    }
    double r = 1.0 - sum * e;

    const bool seriesFailed = !std::isfinite(sum) || (e == 0.0 && x > a) || r < 0.0;
    if (seriesFailed && !std::isnan(x))
        r = upperTailByContinuedFraction(a, x);
    return r > kCap ? kCap : r;
}
