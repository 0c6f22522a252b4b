#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/checked_int.h"
#include "stats/numeric/distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

// With row shares a_i, column shares b_j, cell shares p_ij, u = 1 - po (the
// observed disagreement) and w = 1 - pe (the chance disagreement), kappa is
// 1 - u / w. Its large-sample variance (Fleiss, Cohen & Everitt 1969;
// Agresti, Categorical Data Analysis, 2nd ed., 11.5.4)
//   [ po(1 - po) / w^2 + 2(1 - po)(2 po pe - sum_i p_ii (a_i + b_i)) / w^3
//     + (1 - po)^2 (sum_ij p_ij (b_i + a_j)^2 - 4 pe^2) / w^4 ] / n
// (in the last sum the column share of the cell's row index plus the row
// share of its column index) is the delta method's variance over the
// multinomial, and is computed here in that form, a weighted sum of squares:
//   sum_ij p_ij d_ij^2 / (n w^4),  d_ii = u c_ii,  d_ij = u c_ij - w (i != j),
//   c_ij = 1 + pe - b_i - a_j.
// So it is never negative, exactly 0 for perfect agreement, and free of the
// cancellation the expanded formula suffers when one category holds nearly
// every count. Likewise the variance when kappa is 0,
//   [pe + pe^2 - sum_i a_i b_i (a_i + b_i)] / (n w^2),
// is computed as sum_ij a_i b_j (c_ij - [i != j])^2 / (n w^2).
KappaInterval kappaInterval(double kappa, double ase, double quantile)
{
    const Interval wide{kappa - quantile * ase, kappa + quantile * ase};
    const Interval cut{std::max(-1.0, wide.low), std::min(1.0, wide.high)};
    return {cut, cut.low != wide.low || cut.high != wide.high};
}

KappaFigures kappaFigures(const Analysis& analysis, double quantile)
{
    const double kappa = analysis.shown.kappa;
    const FrequencyTable& table = analysis.table;
    const std::int64_t total = analysis.total;
    const std::int64_t k = table.nr;
    const double n = static_cast<double>(total);
    const double nSquared = productAsDouble(total, total);
    const auto size = static_cast<std::size_t>(k) + 1;
    std::vector<double> a(size);
    std::vector<double> b(size);
    std::vector<double> aRest(size);  // 1 - a, from the counts
    std::vector<double> bRest(size);
    std::int64_t diagonal = 0;
    double pe = 0.0;
    double w = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        a[i] = static_cast<double>(table.row[i]) / n;
        b[i] = static_cast<double>(table.col[i]) / n;
        aRest[i] = static_cast<double>(total - table.row[i]) / n;
        bRest[i] = static_cast<double>(total - table.col[i]) / n;
        diagonal += table.data[i][i];
        pe += analysis.cells[i][i].expected / n;
        w += productAsDouble(table.row[i], total - table.col[i]) / nSquared;
    }
    const double u = static_cast<double>(total - diagonal) / n;

    double spread = 0.0;
    double nullSpread = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        for (std::int64_t j = 1; j <= k; ++j) {
            const double c = i == j ? aRest[i] * bRest[i] + (pe - a[i] * b[i]) : 1.0 + pe - b[i] - a[j];
            const double d = i == j ? u * c : u * c - w;
            spread += static_cast<double>(table.data[i][j]) / n * d * d;
            const double nullD = i == j ? c : c - 1.0;
            nullSpread += a[i] * b[j] * nullD * nullD;
        }
    }

    KappaFigures f;
    f.measure.value = kappa;
    f.measure.ase = std::sqrt(spread / (w * w * w * w * n));
    const KappaInterval ci = kappaInterval(kappa, f.measure.ase, quantile);
    f.ci = ci.interval;
    f.ciClipped = ci.clipped;
    f.ase0 = std::sqrt(nullSpread / (w * w * n));
    f.measure.z = kappa / f.ase0;
    f.measure.p = normalTwoSidedP(f.measure.z);
    return f;
}
