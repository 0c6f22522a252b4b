#include "stats/analysis/ordinal_measures.h"

#include "stats/analysis/analysis.h"
#include "stats/analysis/delta_method.h"
#include "stats/numeric/checked_int.h"
#include "stats/numeric/distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

// With f_ij the counts, r_i and c_j the totals and n the grand total, C_ij
// counts the cases above-left and below-right of cell (i, j), D_ij those
// above-right and below-left, d_ij = C_ij - D_ij, P = sum f_ij C_ij and
// Q = sum f_ij D_ij (twice the concordant and the discordant pairs),
// Dr = n^2 - sum r_i^2 and Dc = n^2 - sum c_j^2 (twice the pairs untied on
// the rows and on the columns), q = min(rows, columns). Then (Agresti,
// Analysis of Ordinal Categorical Data, 2nd ed. (2010), 7.1; Agresti,
// Categorical Data Analysis, 2nd ed. (2002), 2.4.5)
//   gamma = (P - Q) / (P + Q)                       (Goodman & Kruskal 1954)
//   tau-b = (P - Q) / sqrt(Dr Dc)                   (Kendall)
//   tau-c = q (P - Q) / ((q - 1) n^2)               (Stuart)
//   Somers' d = (P - Q) / Dc, rows dependent; (P - Q) / Dr, columns
//   dependent; 2 (P - Q) / (Dr + Dc), symmetric.
// Their large-sample standard errors not assuming independence are the
// delta method's (Goodman & Kruskal 1963, 1972; Brown & Benedetti 1977), in
// the closed forms of the CROSSTABS statistical algorithms, each a weighted
// sum of squares whose terms have mean 0:
//   gamma:    4 / (P + Q)^2 sqrt(sum f (Q C - P D)^2)
//   tau-b:    sqrt(sum f (2 d / sqrt(Dr Dc) - tau-b ((n - r_i) / Dr + (n - c_j) / Dc))^2)
//             (the algorithms' form with its mean term taken inside the square)
//   tau-c:    2 q / ((q - 1) n^2) S0,  S0^2 = sum f (d - (P - Q) / n)^2
//   d, rows dependent:  2 / Dc^2 sqrt(sum f (Dc d - (P - Q)(n - c_j))^2)
//   d, symmetric:       4 / (Dr + Dc)^2 sqrt(sum f ((Dr + Dc) d - (P - Q)(2n - r_i - c_j))^2)
// Under independence each is its numerator's standard error over its
// denominator (gamma: 2 S0 / (P + Q)), so every z = measure / ASE0 is the
// same, (P - Q) / (2 S0); S0 is 0 where every case has the same d.
//
// Pearson's r of the scores i and j, and Spearman's, Pearson's r of the
// midranks, take the ASE of the delta method (Brown & Benedetti 1977). With
// x_i, y_j the scores less their means and Sxx, Syy their variances, r's
// gradient x_i y_j / sqrt(Sxx Syy) - r/2 (x_i^2 / Sxx + y_j^2 / Syy) has mean
// 0. The midranks move with the margins: with the ridits a_i, b_j less 1/2
// (a_i = sum_{h<i} p_h+ + p_i+ / 2 - 1/2), u_h = sum_k p_hk b_k and
// v_k = sum_h p_hk a_h, the covariance has the gradient
// a_i b_j + sum_{h>i} u_h + u_i / 2 + sum_{k>j} v_k + v_j / 2 and each ridit
// variance, (1 - sum p^3) / 12, the gradient -p^2 / 4.
//
// The linear-by-linear test is M2 = (n - 1) r^2 on 1 df (Agresti 2002,
// 3.4.1).

namespace {

// Indexed from 1, as the table; a margin has room for the rows and the columns.
using Counts = Matrix<std::int64_t>;
using Cells = Matrix<double>;
using Margin = std::vector<double>;

double asDouble(std::int64_t value) { return static_cast<double>(value); }

Margin marginOf(const FrequencyTable& t) { return Margin(static_cast<std::size_t>(std::max(t.nr, t.nc)) + 1, 0.0); }

// The cases that agree with a case in each cell in the order of both
// variables, and those that disagree, from the counts at or before each
// row and column: O(rows x columns).
struct Concordance {
    Cells concordant;         // C_ij
    Cells discordant;         // D_ij
    double p = 0.0;           // sum f C
    double q = 0.0;           // sum f D
    double balance = 0.0;     // sum f (C - D), that is P - Q
    bool sameBalance = true;  // every occupied cell has the same C - D
};

void findConcordance(Concordance& k, const FrequencyTable& t, std::int64_t total)
{
    // The counts in rows 1..i and columns 1..j; index 0 holds 0.
    Counts upTo = cellMatrix<std::int64_t>(t);
    k.concordant = cellMatrix<double>(t);
    k.discordant = cellMatrix<double>(t);
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        upTo[i][0] = 0;
        for (std::int64_t j = 1; j <= t.nc; ++j)
            upTo[i][j] = t.data[i][j] + upTo[i - 1][j] + upTo[i][j - 1] - upTo[i - 1][j - 1];
    }
    // The least and the largest C - D of the occupied cells.
    std::int64_t lowest = total;
    std::int64_t highest = -total;
    // Summed here, not in k, whose cells the loop writes.
    double p = 0.0;
    double q = 0.0;
    double balance = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        const std::int64_t rowsBefore = upTo[i - 1][t.nc];
        const std::int64_t rowsAfter = total - upTo[i][t.nc];
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            // Above-left plus below-right; above-right plus below-left.
            const std::int64_t c = upTo[i - 1][j - 1] + rowsAfter - (upTo[t.nr][j] - upTo[i][j]);
            const std::int64_t d = rowsBefore - upTo[i - 1][j] + upTo[t.nr][j - 1] - upTo[i][j - 1];
            k.concordant[i][j] = asDouble(c);
            k.discordant[i][j] = asDouble(d);
            const std::int64_t f = t.data[i][j];
            p += asDouble(f) * asDouble(c);
            q += asDouble(f) * asDouble(d);
            balance += asDouble(f) * asDouble(c - d);
            if (f > 0) {
                lowest = std::min(lowest, c - d);
                highest = std::max(highest, c - d);
            }
        }
    }
    k.p = p;
    k.q = q;
    k.balance = balance;
    k.sameBalance = lowest == highest;
}

// Gamma, tau-b, tau-c and Somers' d with their ASEs and the z they share.
void fillConcordanceMeasures(OrdinalMeasures& m, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double n = asDouble(a.total);
    Concordance k;
    findConcordance(k, t, a.total);
    // Dr = sum r_i (n - r_i), with no cancellation against n^2.
    double dr = 0.0;
    double dc = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i)
        dr += asDouble(t.row[i]) * asDouble(a.total - t.row[i]);
    for (std::int64_t j = 1; j <= t.nc; ++j)
        dc += asDouble(t.col[j]) * asDouble(a.total - t.col[j]);
    const double pq = k.balance;
    const double tauB = pq / std::sqrt(dr * dc);
    const double tauBScale = 2.0 / std::sqrt(dr * dc);
    const double mean = pq / n;
    const double untied = dr + dc;

    // The terms of the sums of squares of the comment above, each a
    // multiple of d_ij less a row's and a column's share: tau-b's, then
    // Somers' d's, (P - Q)(n - r_i) and (P - Q)(n - c_j).
    Margin tauBRow = marginOf(t);
    Margin tauBColumn = marginOf(t);
    Margin rowShare = marginOf(t);
    Margin columnShare = marginOf(t);
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        tauBRow[i] = tauB * asDouble(a.total - t.row[i]) / dr;
        rowShare[i] = pq * asDouble(a.total - t.row[i]);
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        tauBColumn[j] = tauB * asDouble(a.total - t.col[j]) / dc;
        columnShare[j] = pq * asDouble(a.total - t.col[j]);
    }
    double spread = 0.0;  // S0^2
    double gammaSum = 0.0;
    double tauBSum = 0.0;
    double tauBTerms = 0.0;  // the largest term a tau-b gradient is summed from
    double symmetricSum = 0.0;
    double rowsSum = 0.0;
    double columnsSum = 0.0;
    // An empty cell adds 0 to every sum.
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            const double f = asDouble(t.data[i][j]);
            const double c = k.concordant[i][j];
            const double d = c - k.discordant[i][j];
            const double s0 = d - mean;
            const double gamma = k.q * c - k.p * k.discordant[i][j];
            const double tau = tauBScale * d - tauBRow[i] - tauBColumn[j];
            const double symmetric = untied * d - rowShare[i] - columnShare[j];
            const double rows = dc * d - columnShare[j];
            const double columns = dr * d - rowShare[i];
            spread += f * s0 * s0;
            gammaSum += f * gamma * gamma;
            tauBSum += f * tau * tau;
            if (f > 0.0)
                tauBTerms = std::max(
                    {tauBTerms, std::abs(tauBScale * d), std::abs(tauBRow[i]), std::abs(tauBColumn[j])});
            symmetricSum += f * symmetric * symmetric;
            rowsSum += f * rows * rows;
            columnsSum += f * columns * columns;
        }
    }
    // Decided on the counts, not on S0, which rounding can leave a hair
    // above 0.
    const double z = k.sameBalance ? std::nan("") : pq / (2.0 * std::sqrt(spread));
    const double p = normalTwoSidedP(z);
    const double q = asDouble(std::min(t.nr, t.nc));
    const double pairs = k.p + k.q;
    m.gamma = {pq / pairs, 4.0 * std::sqrt(gammaSum) / (pairs * pairs), z, p};
    m.kendallTauB = {tauB, std::sqrt(withoutRoundingNoise(tauBSum, asDouble(a.total), tauBTerms)), z, p};
    const double tauCScale = q / ((q - 1.0) * n * n);
    m.stuartTauC = {tauCScale * pq, 2.0 * tauCScale * std::sqrt(spread), z, p};
    m.somersDSymmetric = {2.0 * pq / untied, 4.0 * std::sqrt(symmetricSum) / (untied * untied), z, p};
    m.somersDRowsDependent = {pq / dc, 2.0 * std::sqrt(rowsSum) / (dc * dc), z, p};
    m.somersDColumnsDependent = {pq / dr, 2.0 * std::sqrt(columnsSum) / (dr * dr), z, p};
}

// Pearson's r of the scores 1, 2, 3, ... and its ASE.
Measure pearson(const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double n = asDouble(a.total);
    double rowMean = 0.0;
    double columnMean = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i)
        rowMean += asDouble(i) * asDouble(t.row[i]);
    for (std::int64_t j = 1; j <= t.nc; ++j)
        columnMean += asDouble(j) * asDouble(t.col[j]);
    rowMean /= n;
    columnMean /= n;
    Margin x = marginOf(t);
    Margin y = marginOf(t);
    double sxx = 0.0;
    double syy = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        x[i] = asDouble(i) - rowMean;
        sxx += asDouble(t.row[i]) * x[i] * x[i];
    }
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        y[j] = asDouble(j) - columnMean;
        syy += asDouble(t.col[j]) * y[j] * y[j];
    }
    sxx /= n;
    syy /= n;
    double sxy = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        double row = 0.0;
        for (std::int64_t j = 1; j <= t.nc; ++j)
            row += asDouble(t.data[i][j]) * y[j];
        sxy += x[i] * row;
    }
    sxy /= n;
    const double scale = std::sqrt(sxx * syy);
    const double r = sxy / scale;
    // The gradient x_i y_j / scale - r/2 x_i^2 / Sxx - r/2 y_j^2 / Syy, by
    // rows and columns; its mean is 0.
    Margin rowScale = marginOf(t);
    Margin rowTerm = marginOf(t);
    Margin columnTerm = marginOf(t);
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        rowScale[i] = x[i] / scale;
        rowTerm[i] = 0.5 * r * x[i] * x[i] / sxx;
    }
    for (std::int64_t j = 1; j <= t.nc; ++j)
        columnTerm[j] = 0.5 * r * y[j] * y[j] / syy;
    double sum = 0.0;
    double terms = 0.0;  // the largest term a gradient is summed from
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            const double g = rowScale[i] * y[j] - rowTerm[i] - columnTerm[j];
            sum += asDouble(t.data[i][j]) * g * g;
            if (t.data[i][j] > 0)
                terms = std::max({terms, std::abs(rowScale[i] * y[j]), std::abs(rowTerm[i]), std::abs(columnTerm[j])});
        }
    }
    return {r, std::sqrt(withoutRoundingNoise(sum, n, terms)) / n};
}

// Spearman's correlation, Pearson's r of the midranks, and its ASE.
Measure spearman(const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const std::int64_t total = a.total;
    const double n = asDouble(total);
    // The ridits less 1/2, from whole numbers: (2 x the cases before + the
    // cases at - n) / 2n, and the shares of the rows and columns.
    Margin ra = marginOf(t);
    Margin cb = marginOf(t);
    Margin rowShare = marginOf(t);
    Margin columnShare = marginOf(t);
    double va = 0.0;
    double vb = 0.0;
    std::int64_t before = 0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        ra[i] = asDouble(2 * before + t.row[i] - total) / (2.0 * n);
        rowShare[i] = asDouble(t.row[i]) / n;
        va += rowShare[i] * ra[i] * ra[i];
        before += t.row[i];
    }
    before = 0;
    for (std::int64_t j = 1; j <= t.nc; ++j) {
        cb[j] = asDouble(2 * before + t.col[j] - total) / (2.0 * n);
        columnShare[j] = asDouble(t.col[j]) / n;
        vb += columnShare[j] * cb[j] * cb[j];
        before += t.col[j];
    }
    Margin u = marginOf(t);  // sum_j p_ij b_j
    Margin v = marginOf(t);  // sum_i p_ij a_i
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        for (std::int64_t j = 1; j <= t.nc; ++j) {
            const double f = asDouble(t.data[i][j]);
            u[i] += f * cb[j];
            v[j] += f * ra[i];
        }
    }
    double covariance = 0.0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        u[i] /= n;
        covariance += u[i] * ra[i];
    }
    for (std::int64_t j = 1; j <= t.nc; ++j)
        v[j] /= n;
    const double scale = std::sqrt(va * vb);
    const double rs = covariance / scale;
    // The gradient by rows and columns: a_i b_j / scale plus a row's term,
    // (sum_{h>i} u_h + u_i / 2) / scale + rs/8 p_i+^2 / Va, and a column's.
    Margin rowScale = marginOf(t);
    Margin rowTerm = marginOf(t);
    Margin columnTerm = marginOf(t);
    double later = 0.0;  // sum_{h>i} u_h
    for (std::int64_t i = t.nr; i >= 1; --i) {
        rowScale[i] = ra[i] / scale;
        rowTerm[i] = (later + u[i] / 2.0) / scale + rs / 8.0 * rowShare[i] * rowShare[i] / va;
        later += u[i];
    }
    later = 0.0;
    for (std::int64_t j = t.nc; j >= 1; --j) {
        columnTerm[j] = (later + v[j] / 2.0) / scale + rs / 8.0 * columnShare[j] * columnShare[j] / vb;
        later += v[j];
    }
    // Its mean: rs / 8 (1 / Va + 1 / Vb), as the ridits' variances are
    // (1 - sum p^3) / 12.
    const double mean = rs / 8.0 * (1.0 / va + 1.0 / vb);
    return {rs, deltaMethodError(t, n, mean, [&](std::int64_t i, std::int64_t j) {
                return rowScale[i] * cb[j] + rowTerm[i] + columnTerm[j];
            })};
}

}  // namespace

OrdinalMeasures ordinalMeasures(const Analysis& analysis)
{
    OrdinalMeasures m;
    fillConcordanceMeasures(m, analysis);
    m.spearman = spearman(analysis);
    m.pearson = pearson(analysis);
    const double r = m.pearson.value;
    m.linearByLinear = (static_cast<double>(analysis.total) - 1.0) * r * r;
    m.linearByLinearP = chiSquaredUpperTail(m.linearByLinear, 1.0);
    return m;
}
