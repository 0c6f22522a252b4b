#include "stats/analysis/nominal_measures.h"

#include "stats/analysis/analysis.h"
#include "stats/analysis/delta_method.h"

#include <algorithm>
#include <cmath>

// With f_ij the counts, r_i and c_j the totals, n the grand total and p the
// shares of n:
//
// Lambda (Goodman & Kruskal 1954), the columns dependent: with f_im the
// largest count of row i, in column l_i, and c_m the largest column total,
// in column l,
//   (sum_i f_im - c_m) / (n - c_m),
// with the standard error of Goodman & Kruskal (1963) as the CROSSTABS
// statistical algorithms give it,
//   sqrt((n - sum_i f_im)(sum_i f_im + c_m - 2 sum_{i: l_i = l} f_im) / (n - c_m)^3).
// Symmetric: (sum_i f_im + sum_j f_mj - c_m - r_m) / (2n - c_m - r_m), whose
// standard error is the delta method's, the gradient of (A - B) / (2 - B)
// with A = (sum_i f_im + sum_j f_mj) / n and B = (c_m + r_m) / n being
// ([j = l_i] + [i = k_j])(2 - B) - ([j = l] + [i = k])(2 - A), over (2 - B)^2
// (k_j the row of column j's largest count, k that of the largest row
// total). The standard error takes the maximum where it is unique; where
// counts tie for it, as the published algorithm's "the column index" of a
// maximum, the first: the first column of a row, the first row of a column,
// the first of the totals. The value does not depend on it.
//
// Goodman and Kruskal's tau (1954; Agresti, Categorical Data Analysis, 2nd
// ed. (2002), 2.4.6), the columns dependent:
//   tau = (sum_ij p_ij^2 / p_i+ - sum_j p_+j^2) / (1 - sum_j p_+j^2),
// with the delta method's standard error: the numerator N and the
// denominator D have the gradients
//   2 p_ij / p_i+ - sum_k p_ik^2 / p_i+^2 - 2 p_+j  and  -2 p_+j,
// tau's is (dN - tau dD) / D.
//
// The uncertainty coefficient (Theil 1970; Agresti 2002, 2.4.6): with the
// entropies H_R, H_C, H_RC of the rows, the columns and the cells and the
// mutual information I = H_R + H_C - H_RC = G-squared / 2n, I / H_C with
// the columns dependent, I / H_R with the rows, 2 I / (H_R + H_C)
// symmetric. Their standard errors are the closed forms of the CROSSTABS
// statistical algorithms (the delta method's, each a sum of squares of
// terms with mean 0):
//   columns dependent: sqrt(sum f (H_C ln(f_ij / r_i) + (H_R - H_RC) ln(c_j / n))^2) / (n H_C^2)
//   symmetric: 2 sqrt(sum f ((H_R + H_C) ln(f_ij / n) - H_RC ln(r_i c_j / n^2))^2) / (n (H_R + H_C)^2)
//
// With every row and column total positive, as for every table whose
// statistics are defined, no denominator is 0.

namespace {

using Margin = std::array<double, std::max(kGridRows, kGridColumns) + 1>;

double asDouble(std::int64_t value) { return static_cast<double>(value); }

// The table as it stands, or transposed: each directional measure is
// written once, predicting the columns from the rows.
struct TableView {
    const FrequencyTable& table;
    bool transposed;

    std::int64_t rows() const { return transposed ? table.nc : table.nr; }
    std::int64_t columns() const { return transposed ? table.nr : table.nc; }
    std::int64_t count(std::int64_t i, std::int64_t j) const
    {
        return transposed ? table.data[j][i] : table.data[i][j];
    }
    std::int64_t rowTotal(std::int64_t i) const { return transposed ? table.col[i] : table.row[i]; }
    std::int64_t columnTotal(std::int64_t j) const { return transposed ? table.row[j] : table.col[j]; }
};

// The index of the first largest of value(1..count).
template <typename Value>
std::int64_t firstLargest(std::int64_t count, const Value& value)
{
    std::int64_t best = 1;
    for (std::int64_t k = 2; k <= count; ++k)
        if (value(k) > value(best))
            best = k;
    return best;
}

// Lambda with the view's columns predicted from its rows.
MeasureEstimate lambdaPredictingColumns(const TableView& v, std::int64_t total)
{
    const std::int64_t largest = firstLargest(v.columns(), [&](std::int64_t j) { return v.columnTotal(j); });
    std::int64_t sum = 0;        // of each row's largest count
    std::int64_t inLargest = 0;  // of those in the largest total's column
    for (std::int64_t i = 1; i <= v.rows(); ++i) {
        const std::int64_t at = firstLargest(v.columns(), [&](std::int64_t j) { return v.count(i, j); });
        sum += v.count(i, at);
        if (at == largest)
            inLargest += v.count(i, at);
    }
    const std::int64_t largestTotal = v.columnTotal(largest);
    const double rest = asDouble(total - largestTotal);
    return {asDouble(sum - largestTotal) / rest,
            std::sqrt(asDouble(total - sum) * asDouble(sum + largestTotal - 2 * inLargest) / (rest * rest * rest))};
}

MeasureEstimate symmetricLambda(const Analysis& a)
{
    const FrequencyTable& t = a.table;
    std::array<std::int64_t, kGridRows + 1> inRow{};        // l_i: the column of row i's largest count
    std::array<std::int64_t, kGridColumns + 1> inColumn{};  // k_j: the row of column j's largest count
    std::int64_t largestCounts = 0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        inRow[i] = firstLargest(t.nc, [&](std::int64_t j) { return t.data[i][j]; });
        largestCounts += t.data[i][inRow[i]];
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        inColumn[j] = firstLargest(t.nr, [&](std::int64_t i) { return t.data[i][j]; });
        largestCounts += t.data[inColumn[j]][j];
    }
    const std::int64_t l = firstLargest(t.nc, [&](std::int64_t j) { return t.col[j]; });
    const std::int64_t k = firstLargest(t.nr, [&](std::int64_t i) { return t.row[i]; });
    const std::int64_t largestTotals = t.col[l] + t.row[k];
    const double n = asDouble(a.total);
    const double twiceRest = asDouble(2 * a.total - largestTotals);
    const double aRest = asDouble(2 * a.total - largestCounts) / n;  // 2 - A
    const double bRest = twiceRest / n;                              // 2 - B
    const auto gradient = [&](std::int64_t i, std::int64_t j) {
        const double inA = (j == inRow[i] ? 1.0 : 0.0) + (i == inColumn[j] ? 1.0 : 0.0);
        const double inB = (j == l ? 1.0 : 0.0) + (i == k ? 1.0 : 0.0);
        return (inA * bRest - inB * aRest) / (bRest * bRest);
    };
    return {asDouble(largestCounts - largestTotals) / twiceRest, deltaMethodError(t, n, gradient)};
}

// Goodman and Kruskal's tau with the view's columns predicted from its rows.
MeasureEstimate tauPredictingColumns(const TableView& v, std::int64_t total)
{
    const double n = asDouble(total);
    Margin squares{};     // sum_j f_ij^2 of each row
    double within = 0.0;  // sum_ij p_ij^2 / p_i+
    for (std::int64_t i = 1; i <= v.rows(); ++i) {
        for (std::int64_t j = 1; j <= v.columns(); ++j)
            squares[i] += asDouble(v.count(i, j)) * asDouble(v.count(i, j));
        within += squares[i] / (n * asDouble(v.rowTotal(i)));
    }
    double spread = 0.0;    // 1 - sum_j p_+j^2, as sum_j p_+j (1 - p_+j)
    double marginal = 0.0;  // sum_j p_+j^2
    for (std::int64_t j = 1; j <= v.columns(); ++j) {
        const double share = asDouble(v.columnTotal(j)) / n;
        spread += share * asDouble(total - v.columnTotal(j)) / n;
        marginal += share * share;
    }
    const double tau = (within - marginal) / spread;
    // deltaMethodError reads the table as it stands.
    const auto gradient = [&](std::int64_t row, std::int64_t column) {
        const std::int64_t i = v.transposed ? column : row;
        const std::int64_t j = v.transposed ? row : column;
        const double r = asDouble(v.rowTotal(i));
        return (2.0 * asDouble(v.count(i, j)) / r - squares[i] / (r * r)
                - 2.0 * (1.0 - tau) * asDouble(v.columnTotal(j)) / n) / spread;
    };
    return {tau, deltaMethodError(v.table, n, gradient)};
}

void fillUncertainty(NominalMeasures& m, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double n = asDouble(a.total);
    const double logN = std::log(n);
    Margin logRow{};
    Margin logColumn{};
    double hr = 0.0;
    double hc = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        logRow[i] = std::log(asDouble(t.row[i]));
        hr -= asDouble(t.row[i]) / n * (logRow[i] - logN);
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        logColumn[j] = std::log(asDouble(t.col[j]));
        hc -= asDouble(t.col[j]) / n * (logColumn[j] - logN);
    }
    // From G-squared, summed as sum O ln(O / E): accurate where the table is
    // near independence and I is small beside the entropies.
    const double info = a.likelihoodRatio.statistic / (2.0 * n);
    const double hrc = hr + hc - info;
    double columnsSum = 0.0;
    double rowsSum = 0.0;
    double symmetricSum = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            if (t.data[i][j] == 0)
                continue;
            const double f = asDouble(t.data[i][j]);
            const double logCell = std::log(f);
            const double columns = hc * (logCell - logRow[i]) + (hr - hrc) * (logColumn[j] - logN);
            const double rows = hr * (logCell - logColumn[j]) + (hc - hrc) * (logRow[i] - logN);
            const double symmetric = (hr + hc) * (logCell - logN) - hrc * (logRow[i] + logColumn[j] - 2.0 * logN);
            columnsSum += f * columns * columns;
            rowsSum += f * rows * rows;
            symmetricSum += f * symmetric * symmetric;
        }
    }
    m.uncertaintyColumnsDependent = {info / hc, std::sqrt(columnsSum) / (n * hc * hc)};
    m.uncertaintyRowsDependent = {info / hr, std::sqrt(rowsSum) / (n * hr * hr)};
    m.uncertaintySymmetric = {2.0 * info / (hr + hc), 2.0 * std::sqrt(symmetricSum) / (n * (hr + hc) * (hr + hc))};
}

} // namespace

NominalMeasures nominalMeasures(const Analysis& analysis)
{
    const TableView byRows{analysis.table, false};
    const TableView byColumns{analysis.table, true};
    NominalMeasures m;
    m.lambdaSymmetric = symmetricLambda(analysis);
    m.lambdaRowsDependent = lambdaPredictingColumns(byColumns, analysis.total);
    m.lambdaColumnsDependent = lambdaPredictingColumns(byRows, analysis.total);
    m.tauRowsDependent = tauPredictingColumns(byColumns, analysis.total);
    m.tauColumnsDependent = tauPredictingColumns(byRows, analysis.total);
    fillUncertainty(m, analysis);
    return m;
}
