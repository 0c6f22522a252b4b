#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/boost_policy.h"
#include "stats/numeric/distributions.h"

#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// McNemar (1947) on a 2 x 2 table, Bowker (1948) on a larger one; a pair
// with no count either side says nothing of symmetry and is left out.
ChiSquaredTest symmetryTest(const FrequencyTable& t)
{
    double statistic = 0.0;
    std::int64_t pairs = 0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = i + 1; j <= t.nc; ++j) {
            const std::int64_t both = t.data[i][j] + t.data[j][i];
            if (both == 0)
                continue;
            const auto difference = static_cast<double>(t.data[i][j] - t.data[j][i]);
            statistic += difference * difference / static_cast<double>(both);
            ++pairs;
        }
    }
    if (pairs == 0)
        return {kNaN, 0, kNaN};
    return {statistic, pairs, chiSquaredUpperTail(statistic, static_cast<double>(pairs))};
}

// Given b + c = n12 + n21 cases off the diagonal, b is binomial (n, 1/2)
// under symmetry: p = min(1, 2 P(X <= min(b, c))), the tail by the
// regularized incomplete beta function, P(X <= m) = I_1/2(n - m, m + 1).
double mcnemarExactP(const FrequencyTable& t)
{
    const std::int64_t offDiagonal = t.data[1][2] + t.data[2][1];
    if (offDiagonal == 0)
        return kNaN;
    const std::int64_t fewer = std::min(t.data[1][2], t.data[2][1]);
    const double tail = boost::math::ibeta(static_cast<double>(offDiagonal - fewer), static_cast<double>(fewer + 1),
                                           0.5, NoThrowPolicy());
    return std::min(1.0, 2.0 * tail);
}

}  // namespace

AgreementFigures agreementFigures(const Analysis& analysis, double quantile)
{
    AgreementFigures f;
    f.linear = weightedKappa(analysis, KappaWeights::linear, quantile);
    f.quadratic = weightedKappa(analysis, KappaWeights::quadratic, quantile);
    f.symmetry = symmetryTest(analysis.table);
    if (analysis.table.nr == 2)
        f.mcnemarExactP = mcnemarExactP(analysis.table);
    return f;
}
