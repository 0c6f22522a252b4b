#include "stats/analysis_parts.h"

#include "stats/distributions.h"

#include <algorithm>
#include <cmath>

// Proportions p[i][j] = n_ij / n with row shares pr[i] and column shares
// pc[j]; po the observed and pe the chance agreement. Agresti, Categorical
// Data Analysis, 2nd ed., 11.5.4 (after Fleiss, Cohen & Everitt 1969):
//   var = [ po(1 - po) / (1 - pe)^2
//         + 2(1 - po)(2 po pe - sum_i p_ii (pr_i + pc_i)) / (1 - pe)^3
//         + (1 - po)^2 (sum_ij p_ij (pc_i + pr_j)^2 - 4 pe^2) / (1 - pe)^4 ] / n
// (note the margins in the last sum: the column share of the cell's row
// index plus the row share of its column index), and when kappa is 0
//   var0 = [pe + pe^2 - sum_i pr_i pc_i (pr_i + pc_i)] / (n (1 - pe)^2).
KappaFigures kappaFigures(const FrequencyTable& table, std::int64_t total, double kappa, double z)
{
    const std::int64_t k = table.nr;
    const double n = static_cast<double>(total);
    std::array<double, 11> pr{};
    std::array<double, 11> pc{};
    for (std::int64_t i = 1; i <= k; ++i) {
        pr[i] = static_cast<double>(table.row[i]) / n;
        pc[i] = static_cast<double>(table.col[i]) / n;
    }

    double po = 0.0;
    double pe = 0.0;
    double diagonalTerm = 0.0;
    double nullTerm = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        const double pii = static_cast<double>(table.data[i][i]) / n;
        po += pii;
        pe += pr[i] * pc[i];
        diagonalTerm += pii * (pr[i] + pc[i]);
        nullTerm += pr[i] * pc[i] * (pr[i] + pc[i]);
    }
    double marginTerm = 0.0;
    for (std::int64_t i = 1; i <= k; ++i) {
        for (std::int64_t j = 1; j <= k; ++j) {
            const double margins = pc[i] + pr[j];
            marginTerm += static_cast<double>(table.data[i][j]) / n * margins * margins;
        }
    }

    const double q = 1.0 - pe;
    const double variance = (po * (1.0 - po) / (q * q)
                             + 2.0 * (1.0 - po) * (2.0 * po * pe - diagonalTerm) / (q * q * q)
                             + (1.0 - po) * (1.0 - po) * (marginTerm - 4.0 * pe * pe) / (q * q * q * q))
        / n;
    const double nullVariance = (pe + pe * pe - nullTerm) / (n * q * q);

    KappaFigures f;
    f.kappa = kappa;
    // Perfect agreement gives a variance of 0 that rounding may push below.
    f.ase = std::sqrt(std::max(0.0, variance));
    f.ci = {kappa - z * f.ase, kappa + z * f.ase};
    f.ase0 = std::sqrt(std::max(0.0, nullVariance));
    f.z = kappa / f.ase0;
    f.p = normalTwoSidedP(f.z);
    return f;
}
