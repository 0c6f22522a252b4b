#include "stats/analysis/analysis_parts.h"
#include "stats/analysis/delta_method.h"

#include "stats/numeric/distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Kappa with the agreement weights w_ij, 1 on the diagonal: Cohen's (1960)
// with w_ij = [i = j], weighted (Cohen 1968) with credit for near agreement.
// Through the disagreement weights v_ij = 1 - w_ij: with row shares a_i,
// column shares b_j and cell shares p_ij, the observed disagreement
// U = sum_ij p_ij v_ij and the chance disagreement W = sum_ij a_i b_j v_ij,
// kappa = 1 - U / W. Both are sums of terms of one sign, so they keep their
// digits where one category holds nearly every count, as 1 - po and 1 - pe
// would not.
//
// Its large-sample variance (Fleiss, Cohen & Everitt 1969; Agresti,
// Categorical Data Analysis, 2nd ed., 11.5.4)
//   [ sum_ij p_ij (w_ij (1 - pe) - (wb_i + wa_j)(1 - po))^2
//     - (po pe - 2 pe + po)^2 ] / (n (1 - pe)^4),
// po = sum_ij p_ij w_ij, pe = sum_ij a_i b_j w_ij, wb_i = sum_j b_j w_ij and
// wa_j = sum_i a_i w_ij, is the delta method's over the multinomial, and is
// computed here as the gradient of kappa in p_ij less its mean, squared and
// weighted:
//   sum_ij p_ij d_ij^2 / (n W^4),  d_ij = U c_ij - W v_ij,
//   c_ij = vb_i + va_j - W,  vb_i = sum_l b_l v_il,  va_j = sum_k a_k v_kj.
// So it is never negative, exactly 0 for perfect agreement, and free of the
// cancellation the expanded formula suffers when one category holds nearly
// every count. Likewise the variance when kappa is 0,
//   [ sum_ij a_i b_j (w_ij - (wb_i + wa_j))^2 - pe^2 ] / (n (1 - pe)^2),
// is computed as sum_ij a_i b_j (c_ij - v_ij)^2 / (n W^2).

namespace {

// Kappa with `weights`, its ASE and its ASE0; no interval yet.
KappaFigures kappaErrors(const Analysis& analysis, KappaWeights weights)
{
    const FrequencyTable& t = analysis.table;
    const std::int64_t k = t.nr;
    const double n = static_cast<double>(analysis.total);

    // The disagreement weight of cells `distance` apart.
    std::vector<double> v(static_cast<std::size_t>(k), 0.0);
    for (std::int64_t distance = 1; distance < k; ++distance) {
        const double share = static_cast<double>(distance) / static_cast<double>(k - 1);
        v[distance] = weights == KappaWeights::identity ? 1.0 : weights == KappaWeights::linear ? share : share * share;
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
    double terms = 0.0;   // the largest term a d is the difference of
    double nullSpread = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        for (std::int64_t j = 1; j <= k; ++j) {
            const double c = vb[i] + va[j] - w;
            const double d = u * c - w * weight(i, j);
            spread += static_cast<double>(t.data[i][j]) * d * d;
            if (t.data[i][j] > 0)
                terms = std::max({terms, u * (vb[i] + va[j] + w), w * weight(i, j)});
            const double nullD = c - weight(i, j);
            nullSpread += static_cast<double>(t.row[i]) / n * (static_cast<double>(t.col[j]) / n) * nullD * nullD;
        }
    }

    KappaFigures f;
    f.measure.value = (w - u) / w;
    f.measure.ase = std::sqrt(withoutRoundingNoise(spread, n, terms)) / (n * w * w);
    f.ase0 = std::sqrt(nullSpread / (w * w * n));
    return f;
}

// kappa +- quantile x ASE, cut to [-1, 1], the range of a kappa.
void cutInterval(KappaFigures& f, double quantile)
{
    const Interval wide{f.measure.value - quantile * f.measure.ase, f.measure.value + quantile * f.measure.ase};
    f.ci = {std::max(-1.0, wide.low), std::min(1.0, wide.high)};
    f.ciClipped = f.ci.low != wide.low || f.ci.high != wide.high;
}

}  // namespace

KappaFigures kappaFigures(const Analysis& analysis, double quantile)
{
    KappaFigures f = kappaErrors(analysis, KappaWeights::identity);
    // The result lines' kappa, from whole counts, which 1 - U / W may miss
    // in its last bits.
    f.measure.value = analysis.resultLineStatistics.kappa;
    f.measure.z = f.measure.value / f.ase0;
    f.measure.p = normalTwoSidedP(f.measure.z);
    cutInterval(f, quantile);
    return f;
}

KappaFigures weightedKappa(const Analysis& analysis, KappaWeights weights, double quantile)
{
    KappaFigures f = kappaErrors(analysis, weights);
    cutInterval(f, quantile);
    return f;
}
