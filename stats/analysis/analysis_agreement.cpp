#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/boost_policy.h"
#include "stats/numeric/distributions.h"

#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Weights { linear, quadratic };

// Weighted kappa (Cohen 1968) with the disagreement weights v_ij = 1 - w_ij,
// which are 0 on the diagonal: with row shares a_i, column shares b_j and
// cell shares p_ij, the observed disagreement U = sum_ij p_ij v_ij and the
// chance disagreement W = sum_ij a_i b_j v_ij, kappa_w = 1 - U / W. Both
// are sums of terms of one sign, so they keep their digits where one
// category holds nearly every count, as 1 - po and 1 - pe would not.
//
// Its large-sample variance (Fleiss, Cohen & Everitt 1969)
//   [ sum_ij p_ij (w_ij (1 - pe) - (wb_i + wa_j)(1 - po))^2
//     - (po pe - 2 pe + po)^2 ] / (n (1 - pe)^4),
// wb_i = sum_j b_j w_ij and wa_j = sum_i a_i w_ij, is the delta method's
// over the multinomial, and is computed here as the gradient of kappa_w in
// p_ij less its mean, squared and weighted:
//   sum_ij p_ij d_ij^2 / (n W^4),  d_ij = U c_ij - W v_ij,
//   c_ij = vb_i + va_j - W,  vb_i = sum_l b_l v_il,  va_j = sum_k a_k v_kj,
// so it is never negative and has no difference of near-equal sums. With
// w_ij = [i = j] these are Cohen's kappa and the form of analysis_kappa.cpp.
KappaFigures weightedKappa(const Analysis& analysis, Weights weights, double quantile)
{
    const FrequencyTable& t = analysis.table;
    const std::int64_t k = t.nr;
    const double n = static_cast<double>(analysis.total);

    // The weight of cells `distance` apart.
    std::vector<double> v(static_cast<std::size_t>(k), 0.0);
    for (std::int64_t distance = 1; distance < k; ++distance) {
        const double share = static_cast<double>(distance) / static_cast<double>(k - 1);
        v[distance] = weights == Weights::linear ? share : share * share;
    }
    const auto weight = [&v](std::int64_t i, std::int64_t j) { return v[i > j ? i - j : j - i]; };

    std::vector<double> vb(static_cast<std::size_t>(k) + 1, 0.0);
    std::vector<double> va(static_cast<std::size_t>(k) + 1, 0.0);
    double u = 0.0;
    double w = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        for (std::int64_t j = 1; j <= k; ++j) {
            vb[i] += static_cast<double>(t.col[j]) * weight(i, j);
            va[i] += static_cast<double>(t.row[j]) * weight(j, i);
            u += static_cast<double>(t.data[i][j]) * weight(i, j);
        }
        vb[i] /= n;
        va[i] /= n;
    }
    for (std::int64_t i = 1; i <= k; ++i)
        w += static_cast<double>(t.row[i]) / n * vb[i];
    u /= n;

    double spread = 0.0;  // n times the sum
    for (std::int64_t i = 1; i <= k; ++i) {
        for (std::int64_t j = 1; j <= k; ++j) {
            const double d = u * (vb[i] + va[j] - w) - w * weight(i, j);
            spread += static_cast<double>(t.data[i][j]) * d * d;
        }
    }

    KappaFigures f;
    f.measure.value = (w - u) / w;
    f.measure.ase = std::sqrt(spread) / (n * w * w);
    const KappaInterval ci = kappaInterval(f.measure.value, f.measure.ase, quantile);
    f.ci = ci.interval;
    f.ciClipped = ci.clipped;
    return f;
}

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

} // namespace

AgreementFigures agreementFigures(const Analysis& analysis, double quantile)
{
    AgreementFigures f;
    f.linear = weightedKappa(analysis, Weights::linear, quantile);
    f.quadratic = weightedKappa(analysis, Weights::quadratic, quantile);
    f.symmetry = symmetryTest(analysis.table);
    if (analysis.table.nr == 2)
        f.mcnemarExactP = mcnemarExactP(analysis.table);
    return f;
}
