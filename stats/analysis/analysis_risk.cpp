#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/noncentral_hypergeometric.h"
#include "stats/numeric/root_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Each end of a 95% interval leaves out this much of its side.
constexpr double kTail = 0.025;
// The log odds ratios searched; the sums take no more.
constexpr double kLargestLog = 600.0;

// How far the ends of the Wilson score interval of x successes in m trials
// lie below and above the share p = x / m (Wilson 1927; Newcombe 1998,
// method 3, without continuity correction). With q = 1 - p and
// r = sqrt(z^2 + 4 m p q), the end on the side of 1/2 is
// (z^2 |1 - 2p| + z r) / (2 (m + z^2)) away, a sum, and the other
// 2 z p q / (r + z |1 - 2p|) away, the difference of the textbook form
// rationalised: neither loses digits where p is near 0 or 1 and m is large.
struct WilsonDistances {
    double below = 0.0;
    double above = 0.0;
};

WilsonDistances wilsonDistances(std::int64_t x, std::int64_t m, double z)
{
    const double trials = static_cast<double>(m);
    const double p = static_cast<double>(x) / trials;
    const double q = static_cast<double>(m - x) / trials;
    const double skew = std::fabs(static_cast<double>(m - 2 * x)) / trials;  // |1 - 2p|
    const double r = std::sqrt(z * z + 4.0 * static_cast<double>(x) * q);
    const double towardHalf = (z * z * skew + z * r) / (2.0 * (trials + z * z));
    const double awayFromHalf = 2.0 * z * p * q / (r + z * skew);
    if (2 * x <= m)
        return {awayFromHalf, towardHalf};
    return {towardHalf, awayFromHalf};
}

// The difference of the two rows' shares in column 1, from the counts'
// cross products so that a tiny difference keeps its digits (the number
// needed to treat is its reciprocal), and Newcombe's hybrid score interval
// (Newcombe 1998, method 10): each share's Wilson interval, combined as
//   d - sqrt((p1 - l1)^2 + (u2 - p2)^2)  to  d + sqrt((u1 - p1)^2 + (p2 - l2)^2).
void addRiskDifference(RiskFigures& f, const FrequencyTable& t, double z)
{
    const __int128 cross = static_cast<__int128>(t.data[1][1]) * t.data[2][2]
        - static_cast<__int128>(t.data[1][2]) * t.data[2][1];
    f.difference = static_cast<double>(cross) / (static_cast<double>(t.row[1]) * static_cast<double>(t.row[2]));
    const WilsonDistances one = wilsonDistances(t.data[1][1], t.row[1], z);
    const WilsonDistances two = wilsonDistances(t.data[2][1], t.row[2], z);
    f.differenceCi = {f.difference - std::hypot(one.below, two.above), f.difference + std::hypot(one.above, two.below)};
}

// The number needed to treat for one more (harm) or one fewer (benefit)
// event, and its interval from the difference's (Altman 1998): 1 / |limit|
// for each limit where the interval leaves out 0; where it holds 0, the
// interval runs from 1 / |low| to benefit through infinity to 1 / high to
// harm. An end of the difference's interval at 0 is an infinite end.
void addNumberNeededToTreat(RiskFigures& f)
{
    f.nnt = f.difference == 0.0 ? kNaN : 1.0 / std::fabs(f.difference);
    f.nntCi = {kNaN, kNaN};
    f.nntBenefitLimit = kNaN;
    f.nntHarmLimit = kNaN;
    if (f.difference == 0.0)
        return;
    const double low = f.differenceCi.low;
    const double high = f.differenceCi.high;
    if (low >= 0.0 || high <= 0.0) {
        f.nntCi = {1.0 / std::max(std::fabs(low), std::fabs(high)), 1.0 / std::min(std::fabs(low), std::fabs(high))};
    } else {
        f.nntBenefitLimit = 1.0 / -low;
        f.nntHarmLimit = 1.0 / high;
    }
}

// The conditional maximum-likelihood odds ratio and its exact interval
// (Cornfield 1956; Agresti, Categorical Data Analysis, 2nd ed., 3.6.1 and
// 16.6.4): given the margins, the count x of row 1, column 1 has Fisher's
// noncentral hypergeometric distribution in the odds ratio psi. The
// estimate sets E[X; psi] = x; the interval's ends are where
// P(X >= x; psi) = 0.025 and P(X <= x; psi) = 0.025. At the least x the
// margins allow the estimate and the low end are 0, at the greatest the
// estimate and the high end are infinite. Each is solved on the log scale
// to within a few units in the last place; the guesses and steps are the
// Woolf estimate and standard error of the table with 0.5 added to every
// count.
void addConditionalOddsRatio(RiskFigures& f, const FrequencyTable& t, double z)
{
    const NoncentralHypergeometric distribution{t.row[1], t.row[2], t.col[1]};
    const std::int64_t x = t.data[1][1];
    const auto half = [&t](std::int64_t r, std::int64_t c) { return static_cast<double>(t.data[r][c]) + 0.5; };
    const double guess = std::log(half(1, 1) * half(2, 2) / (half(1, 2) * half(2, 1)));
    const double step = std::sqrt(1.0 / half(1, 1) + 1.0 / half(1, 2) + 1.0 / half(2, 1) + 1.0 / half(2, 2));
    const auto done = [](double a, double b) {
        return std::fabs(a - b) <= 8.0 * DBL_EPSILON * std::max({1.0, std::fabs(a), std::fabs(b)});
    };
    const auto solve = [&](auto rising, double start) {
        return std::exp(rootFromGuess(rising, start, step, -kLargestLog, kLargestLog, true, done));
    };
    const auto sums = [&](double logOddsRatio) { return noncentralHypergeometricSums(distribution, x, logOddsRatio); };

    const bool least = x == distribution.least();
    const bool greatest = x == distribution.greatest();
    f.conditionalOddsRatio = least ? 0.0
        : greatest                 ? kInfinity
                                   : solve([&](double theta) { return sums(theta).meanLessX; }, guess);
    f.conditionalOddsRatioCi.low = least
        ? 0.0
        : solve([&](double theta) { return sums(theta).atLeast - kTail; }, guess - z * step);
    f.conditionalOddsRatioCi.high = greatest
        ? kInfinity
        : solve([&](double theta) { return kTail - sums(theta).atMost; }, guess + z * step);
}

}  // namespace

RiskFigures riskFigures(const Analysis& analysis, double quantile)
{
    RiskFigures f;
    addRiskDifference(f, analysis.table, quantile);
    addNumberNeededToTreat(f);
    addConditionalOddsRatio(f, analysis.table, quantile);
    return f;
}
