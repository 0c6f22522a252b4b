#include "stats/analysis/analysis.h"

#include "stats/analysis/analysis_parts.h"
#include "stats/numeric/checked_int.h"
#include "stats/numeric/distributions.h"

#include <algorithm>
#include <vector>
#include <cmath>

namespace {

// The residuals and shares of each cell, from the expected counts and
// contributions that chi-square was summed from.
void fillCells(Analysis& a, const ChiSquareCells& chiSquare)
{
    const FrequencyTable& t = a.table;
    const double n = static_cast<double>(a.total);
    a.minExpected = HUGE_VAL;
    // Where every residual is 0 the largest is reached in the first cell.
    a.maxResidualRow = 1;
    a.maxResidualColumn = 1;
    for (std::int64_t r = 1; r <= t.nr; ++r) {
        // 1 - row share, from the counts: exact also where the row holds
        // nearly every count.
        const double rowRest = static_cast<double>(a.total - t.row[r]) / n;
        for (std::int64_t c = 1; c <= t.nc; ++c) {
            const double colRest = static_cast<double>(a.total - t.col[c]) / n;
            const double observed = static_cast<double>(t.data[r][c]);
            CellFigures& cell = a.cells[r][c];
            cell.expected = chiSquare.expected[r][c];
            cell.contribution = chiSquare.contribution[r][c];
            const double d = observed - cell.expected;
            cell.pearsonResidual = d / std::sqrt(cell.expected);
            cell.adjustedResidual = d / std::sqrt(cell.expected * rowRest * colRest);
            cell.adjustedResidualP = normalTwoSidedP(cell.adjustedResidual);
            cell.rowPercent = 100.0 * observed / static_cast<double>(t.row[r]);
            cell.columnPercent = 100.0 * observed / static_cast<double>(t.col[c]);
            cell.totalPercent = 100.0 * observed / n;

            a.minExpected = std::min(a.minExpected, cell.expected);
            if (std::fabs(cell.adjustedResidual) > a.maxAbsAdjustedResidual) {
                a.maxAbsAdjustedResidual = std::fabs(cell.adjustedResidual);
                a.maxResidualRow = r;
                a.maxResidualColumn = c;
            }
        }
    }
}

// Holm's step-down adjustment of the cells' residual p-values: the k-th
// smallest of m is multiplied by m - k + 1, and no adjusted p is below the
// one before it in that order.
void adjustByHolm(Analysis& a)
{
    std::vector<CellFigures*> order;
    order.reserve(static_cast<std::size_t>(a.table.nr * a.table.nc));
    for (std::int64_t r = 1; r <= a.table.nr; ++r)
        for (std::int64_t c = 1; c <= a.table.nc; ++c)
            order.push_back(&a.cells[r][c]);
    const std::size_t m = order.size();
    // Stable, so that cells of equal p keep the table's order.
    std::stable_sort(order.begin(), order.end(), [](const CellFigures* x, const CellFigures* y) {
        return x->adjustedResidualP < y->adjustedResidualP;
    });
    double running = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        running = std::max(running, std::min(1.0, static_cast<double>(m - k) * order[k]->adjustedResidualP));
        order[k]->adjustedResidualHolmP = running;
    }
}

// G-squared = 2 sum O ln(O / E); empty cells add nothing.
double likelihoodRatioStatistic(const Analysis& a)
{
    double g2 = 0.0;
    for (std::int64_t r = 1; r <= a.table.nr; ++r) {
        for (std::int64_t c = 1; c <= a.table.nc; ++c) {
            const double observed = static_cast<double>(a.table.data[r][c]);
            if (observed > 0.0)
                g2 += observed * std::log(observed / a.cells[r][c].expected);
        }
    }
    // Rounding can leave a table in perfect independence a hair below 0.
    return std::max(0.0, 2.0 * g2);
}

}  // namespace

Analysis analyseTable(const FrequencyTable& table)
{
    Analysis a;
    a.table = table;
    a.undefined = undefinedReason(table);
    if (a.undefined.cause == UndefinedCause::badShape)
        return a;
    bool overflow = false;  // undefinedReason has seen to it
    a.total = grandTotal(table, overflow);
    // The result lines' statistics, which show also where the rest is
    // undefined, so that the report repeats them exactly; and the cells they
    // were summed from, which the report shows.
    ChiSquareCells chiSquare;
    a.resultLineStatistics = computeStatistics(table, a.total, chiSquare);
    if (a.undefined.cause != UndefinedCause::none)
        return a;
    a.cells = cellMatrix<CellFigures>(table);
    fillCells(a, chiSquare);
    adjustByHolm(a);
    a.columnLetters = compareColumns(table);

    // The result lines keep the series they print their p from, which stops
    // at .9999 (10 10 / 10 10 reads p = .9999 there); every p of the report
    // comes from the accurate tail (p = 1.0000 for that table).
    const double df = static_cast<double>(a.resultLineStatistics.df);
    a.pearsonP = chiSquaredUpperTail(a.resultLineStatistics.chi2, df);
    const double g2 = likelihoodRatioStatistic(a);
    a.likelihoodRatio = {g2, a.resultLineStatistics.df, chiSquaredUpperTail(g2, df)};
    a.cramersVCi = cramersVInterval(a);
    a.cramersVAdjusted = cramersVAdjusted(a);
    a.nominal = nominalMeasures(a);
    a.ordinal = ordinalMeasures(a);

    const double quantile = normalQuantile(0.975);
    if (table.nr == 2 && table.nc == 2) {
        a.twoByTwo = twoByTwoFigures(a, quantile);
        a.risk = riskFigures(a, quantile);
    }
    if (a.resultLineStatistics.hasKappa) {
        a.kappa = kappaFigures(a, quantile);
        a.agreement = agreementFigures(a, quantile);
    }
    return a;
}

std::int64_t countOrTotal(const Analysis& a, std::int64_t r, std::int64_t c)
{
    const FrequencyTable& t = a.table;
    return r > t.nr ? (c > t.nc ? a.total : t.col[c]) : (c > t.nc ? t.row[r] : t.data[r][c]);
}
