#include "stats/analysis/nominal_measures.h"

#include "stats/analysis/analysis.h"
#include "stats/analysis/delta_method.h"
#include "stats/numeric/checked_int.h"

#include <algorithm>
#include <cmath>
#include <span>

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
// tau's is (dN - tau dD) / D. Both are computed from the residuals, as
// below, without the cancellation of the sums as written.
//
// The uncertainty coefficient (Theil 1970; Agresti 2002, 2.4.6): with the
// entropies H_R, H_C, H_RC of the rows, the columns and the cells and the
// mutual information I = H_R + H_C - H_RC = sum p_ij ln(p_ij / (p_i+ p_+j)),
// I / H_C with the columns dependent, I / H_R with the rows,
// 2 I / (H_R + H_C) symmetric. Their standard errors are the closed forms of the CROSSTABS
// statistical algorithms (the delta method's, each a sum of squares of
// terms with mean 0):
//   columns dependent: sqrt(sum f (H_C ln(f_ij / r_i) + (H_R - H_RC) ln(c_j / n))^2) / (n H_C^2)
//   symmetric: 2 sqrt(sum f ((H_R + H_C) ln(f_ij / n) - H_RC ln(r_i c_j / n^2))^2) / (n (H_R + H_C)^2)
//
// With every row and column total positive, as for every table whose
// statistics are defined, no denominator is 0.

namespace {

// Indexed from 1, as the table.
using Margin = std::vector<double>;
using Cells = Matrix<double>;
using Indices = std::vector<std::int64_t>;

double asDouble(std::int64_t value) { return static_cast<double>(value); }

Margin marginOf(std::int64_t count) { return Margin(static_cast<std::size_t>(count) + 1, 0.0); }
Indices indicesOf(std::int64_t count) { return Indices(static_cast<std::size_t>(count) + 1, 0); }

// The first index of the largest of totals[1..count].
std::int64_t firstLargest(std::span<const std::int64_t> totals, std::int64_t count)
{
    std::int64_t best = 1;
    for (std::int64_t k = 2; k <= count; ++k)
        if (totals[k] > totals[best])
            best = k;
    return best;
}

// The largest count of each row and of each column, and where it stands:
// the first column of a row and the first row of a column where counts tie.
struct Largest {
    Indices inRow;     // l_i, the column of row i's largest count
    Indices inColumn;  // k_j, the row of column j's largest count
    Indices ofRow;     // that count
    Indices ofColumn;
};

Largest largestCounts(const FrequencyTable& t)
{
    Largest m{indicesOf(t.nr), indicesOf(t.nc), indicesOf(t.nr), indicesOf(t.nc)};
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        m.inRow[i] = 1;
        m.ofRow[i] = t.data[i][1];
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        m.inColumn[j] = 1;
        m.ofColumn[j] = t.data[1][j];
    }
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            const std::int64_t f = t.data[i][j];
            if (f > m.ofRow[i]) {
                m.ofRow[i] = f;
                m.inRow[i] = j;
            }
            if (f > m.ofColumn[j]) {
                m.ofColumn[j] = f;
                m.inColumn[j] = i;
            }
        }
    }
    return m;
}

// Lambda predicting one variable from the other: the largest count of each
// category of the predicting variable (`largest`, in the predicted
// category `at`), and the largest total of the predicted variable, in
// category `best`.
Measure directionalLambda(std::int64_t total, std::int64_t predictors, const Indices& largest, const Indices& at,
                          std::int64_t bestTotal, std::int64_t best)
{
    std::int64_t sum = 0;     // of the largest counts
    std::int64_t inBest = 0;  // of those in the category of the largest total
    for (std::int64_t i = 1; i <= predictors; ++i) {
        sum += largest[i];
        if (at[i] == best)
            inBest += largest[i];
    }
    const double rest = asDouble(total - bestTotal);
    return {asDouble(sum - bestTotal) / rest,
            std::sqrt(asDouble(total - sum) * asDouble(sum + bestTotal - 2 * inBest) / (rest * rest * rest))};
}

void fillLambda(NominalMeasures& m, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const Largest largest = largestCounts(t);
    const std::int64_t l = firstLargest(t.col, t.nc);
    const std::int64_t k = firstLargest(t.row, t.nr);
    m.lambdaColumnsDependent = directionalLambda(a.total, t.nr, largest.ofRow, largest.inRow, t.col[l], l);
    m.lambdaRowsDependent = directionalLambda(a.total, t.nc, largest.ofColumn, largest.inColumn, t.row[k], k);

    std::int64_t largestSum = 0;
    for (std::int64_t i = 1; i <= t.nr; ++i)
        largestSum += largest.ofRow[i];
    for (std::int64_t j = 1; j <= t.nc; ++j)
        largestSum += largest.ofColumn[j];
    const std::int64_t largestTotals = t.col[l] + t.row[k];
    const double n = asDouble(a.total);
    // With n (2 - A) and n (2 - B), whole numbers, the gradient less its
    // mean 2 (A - B) / (2 - B)^2 is ((inA - 2) n (2 - B) - (inB - 2) n (2 - A))
    // n / (n (2 - B))^2: whole numbers times 0, -1 or -2, exactly 0 where it
    // is 0.
    const double aRest = asDouble(2 * a.total - largestSum);
    const double bRest = asDouble(2 * a.total - largestTotals);
    const double scale = n / (bRest * bRest);
    const double error = deltaMethodError(t, n, 0.0, [&](std::int64_t i, std::int64_t j) {
        const int inA = (j == largest.inRow[i] ? 1 : 0) + (i == largest.inColumn[j] ? 1 : 0);
        const int inB = (j == l ? 1 : 0) + (i == k ? 1 : 0);
        return ((inA - 2) * bRest - (inB - 2) * aRest) * scale;
    });
    m.lambdaSymmetric = {asDouble(largestSum - largestTotals) / asDouble(2 * a.total - largestTotals), error};
}

// Goodman and Kruskal's tau predicting the columns from the rows of `v`,
// from the residuals delta_ij = f_ij - r_i c_j / n (the cells' observed less
// expected counts): with e_ij = delta_ij / r_i, the share of column j in row
// i less that in the table,
//   N = sum_ij p_i+ e_ij^2,  D = sum_j p_+j (1 - p_+j),  tau = N / D,
// and, up to a constant, the gradient
//   (2 e_ij - sum_k e_ik^2 - 2 sum_k e_ik p_+k + 2 tau p_+j) / D
// with the mean tau (2 - D) / D. Every term is formed from small numbers,
// so that a row or a column that holds nearly every case costs no digits.
struct TauView {
    const Analysis& a;
    const Cells& residuals;  // delta_ij of the table as it stands
    bool transposed;         // predicting the rows from the columns

    std::int64_t rows() const { return transposed ? a.table.nc : a.table.nr; }
    std::int64_t columns() const { return transposed ? a.table.nr : a.table.nc; }
    std::int64_t rowTotal(std::int64_t i) const { return transposed ? a.table.col[i] : a.table.row[i]; }
    std::int64_t columnTotal(std::int64_t j) const { return transposed ? a.table.row[j] : a.table.col[j]; }
    double residual(std::int64_t i, std::int64_t j) const { return transposed ? residuals[j][i] : residuals[i][j]; }
};

// delta_ij, from n f_ij - r_i c_j, exact in 128 bits.
Cells residuals(const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double n = asDouble(a.total);
    Cells delta = cellMatrix<double>(t);
    for (std::int64_t i = 1; i <= t.nr; ++i)
        for (std::int64_t j = 1; j <= t.nc; ++j)
            delta[i][j] = differenceOfProducts(a.total, t.data[i][j], t.row[i], t.col[j]) / n;
    return delta;
}

Measure goodmanKruskalTau(const TauView& v)
{
    const double n = asDouble(v.a.total);
    double spread = 0.0;                   // D
    Margin share = marginOf(v.columns());  // p_+j
    for (std::int64_t j = 1; j <= v.columns(); ++j) {
        share[j] = asDouble(v.columnTotal(j)) / n;
        spread += share[j] * asDouble(v.a.total - v.columnTotal(j)) / n;
    }
    Margin rowTerm = marginOf(v.rows());  // sum_k e_ik^2 + 2 sum_k e_ik p_+k
    Margin rowSize = marginOf(v.rows());  // the same of the terms' sizes
    double within = 0.0;                  // N
    for (std::int64_t i = 1; i <= v.rows(); ++i) {
        const double r = asDouble(v.rowTotal(i));
        double squares = 0.0;
        double cross = 0.0;
        double crossSize = 0.0;
        for (std::int64_t j = 1; j <= v.columns(); ++j) {
            const double e = v.residual(i, j) / r;
            squares += e * e;
            cross += e * share[j];
            crossSize += std::abs(e) * share[j];
        }
        rowTerm[i] = squares + 2.0 * cross;
        rowSize[i] = squares + 2.0 * crossSize;
        within += r / n * squares;
    }
    const double tau = within / spread;
    const double mean = tau * (2.0 - spread) / spread;
    // The gradient as delta_ij scale_i - rowTerm_i / D + 2 tau p_+j / D.
    // The largest size of its terms: where every gradient is the same,
    // rounding leaves them that far apart.
    double termSize = 0.0;
    Margin scale = marginOf(v.rows());
    for (std::int64_t i = 1; i <= v.rows(); ++i) {
        scale[i] = 2.0 / (asDouble(v.rowTotal(i)) * spread);
        rowTerm[i] /= spread;
        double residualSize = 0.0;
        for (std::int64_t j = 1; j <= v.columns(); ++j)
            residualSize = std::max(residualSize, std::abs(v.residual(i, j)) * scale[i]);
        termSize = std::max(termSize, residualSize + rowSize[i] / spread);
    }
    double shareSize = 0.0;
    for (std::int64_t j = 1; j <= v.columns(); ++j) {
        share[j] *= 2.0 * tau / spread;
        shareSize = std::max(shareSize, share[j]);
    }
    termSize += shareSize;
    const auto gradient = [&](std::int64_t i, std::int64_t j) {
        return v.residual(i, j) * scale[i] - rowTerm[i] + share[j];
    };
    // deltaMethodError reads the table as it stands.
    const double error = v.transposed
        ? deltaMethodError(
            v.a.table, n, mean, [&](std::int64_t row, std::int64_t column) { return gradient(column, row); }, termSize)
        : deltaMethodError(v.a.table, n, mean, gradient, termSize);
    return {tau, error};
}

// ln(count / n), near 0 as exact as near 1: from the cases outside where
// they are few.
double logShare(std::int64_t count, std::int64_t total)
{
    const double n = asDouble(total);
    return 2 * count > total ? std::log1p(-asDouble(total - count) / n) : std::log(asDouble(count) / n);
}

void fillUncertainty(NominalMeasures& m, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double n = asDouble(a.total);
    Margin logRow = marginOf(t.nr);  // ln(r_i / n)
    Margin logColumn = marginOf(t.nc);
    double hr = 0.0;
    double hc = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        logRow[i] = logShare(t.row[i], a.total);
        hr -= asDouble(t.row[i]) / n * logRow[i];
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        logColumn[j] = logShare(t.col[j], a.total);
        hc -= asDouble(t.col[j]) / n * logColumn[j];
    }
    // ln(n f_ij / (r_i c_j)), from the exact n f_ij - r_i c_j.
    Cells logRatio = cellMatrix<double>(t);  // read only where the count is above 0
    double info = 0.0;                       // I = sum p_ij ln(n f_ij / (r_i c_j))
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            if (t.data[i][j] == 0)
                continue;
            logRatio[i][j] = std::log1p(differenceOfProducts(a.total, t.data[i][j], t.row[i], t.col[j])
                                        / productAsDouble(t.row[i], t.col[j]));
            info += asDouble(t.data[i][j]) / n * logRatio[i][j];
        }
    }
    info = std::max(0.0, info);
    // The terms of the sums of squares above, with ln(f_ij / r_i) and the
    // entropies written through the log ratio and I: the columns dependent
    // H_C ln ratio + I ln(c_j / n), the rows dependent H_R ln ratio + I ln(r_i / n),
    // symmetric (H_R + H_C) ln ratio + I ln(r_i c_j / n^2).
    // Each term is a sum of two products that cancel where the error is 0:
    // a sum of squares within rounding of their sizes is 0.
    struct SumOfSquares {
        double sum = 0.0;
        double noise = 0.0;
        void add(double f, double first, double second)
        {
            const double term = first + second;
            const double size = kRoundingNoise * (std::abs(first) + std::abs(second));
            sum += f * term * term;
            noise += f * size * size;
        }
        double root() const { return sum > noise ? std::sqrt(sum) : 0.0; }
    };
    SumOfSquares columns;
    SumOfSquares rows;
    SumOfSquares symmetric;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            if (t.data[i][j] == 0)
                continue;
            const double f = asDouble(t.data[i][j]);
            columns.add(f, hc * logRatio[i][j], info * logColumn[j]);
            rows.add(f, hr * logRatio[i][j], info * logRow[i]);
            symmetric.add(f, (hr + hc) * logRatio[i][j], info * (logRow[i] + logColumn[j]));
        }
    }
    m.uncertaintyColumnsDependent = {info / hc, columns.root() / (n * hc * hc)};
    m.uncertaintyRowsDependent = {info / hr, rows.root() / (n * hr * hr)};
    m.uncertaintySymmetric = {2.0 * info / (hr + hc), 2.0 * symmetric.root() / (n * (hr + hc) * (hr + hc))};
}

}  // namespace

NominalMeasures nominalMeasures(const Analysis& analysis)
{
    NominalMeasures m;
    fillLambda(m, analysis);
    const Cells delta = residuals(analysis);
    m.tauColumnsDependent = goodmanKruskalTau({analysis, delta, false});
    m.tauRowsDependent = goodmanKruskalTau({analysis, delta, true});
    fillUncertainty(m, analysis);
    return m;
}
