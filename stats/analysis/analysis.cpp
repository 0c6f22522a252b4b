#include "stats/analysis/analysis.h"

#include "stats/analysis/analysis_parts.h"
#include "stats/numeric/checked_int.h"
#include "stats/numeric/distributions.h"

#include <algorithm>
#include <cmath>

namespace {

// Expected counts are formed as the main window forms them, so that the
// cells below 5 are the ones its notice counts.
void fillCells(Analysis& a)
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
            cell.expected = productAsDouble(t.row[r], t.col[c]) / n;
            const double d = observed - cell.expected;
            cell.contribution = d * d / cell.expected;
            cell.pearsonResidual = d / std::sqrt(cell.expected);
            cell.adjustedResidual = d / std::sqrt(cell.expected * rowRest * colRest);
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

} // namespace

Analysis analyseTable(const FrequencyTable& table)
{
    Analysis a;
    a.table = table;
    a.undefined = undefinedReason(table);
    if (a.undefined.cause == UndefinedCause::badShape)
        return a;
    bool overflow = false;  // undefinedReason has seen to it
    a.total = grandTotal(table, overflow);
    if (a.undefined.cause != UndefinedCause::none)
        return a;

    // The main window's figures, so that the report repeats them exactly.
    const TestResult shown = computeStatistics(table, a.total);
    a.cellsBelow5 = shown.smallCount;
    a.smallPercent = shown.smallPercent;
    a.smallLevel = shown.smallLevel;
    a.contingency = shown.contingency;
    a.cramersV = shown.phi;

    fillCells(a);
    const double df = static_cast<double>(shown.df);
    a.pearson = {shown.chi2, shown.df, chiSquaredUpperTail(shown.chi2, df)};
    const double g2 = likelihoodRatioStatistic(a);
    a.likelihoodRatio = {g2, shown.df, chiSquaredUpperTail(g2, df)};

    const double quantile = normalQuantile(0.975);
    if (table.nr == 2 && table.nc == 2)
        a.twoByTwo = twoByTwoFigures(a, quantile);
    if (shown.hasKappa)
        a.kappa = kappaFigures(a, shown.kappa, quantile);
    return a;
}
