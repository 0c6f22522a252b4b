/*
 * Computes a 2 x 2 table's Yates-corrected chi-square, and its odds ratio and relative risk with
 * Wald intervals on the log scale; when any count is zero, every count gets 0.5 added first, and
 * halfAdded records this.
 */
#include "stats/analysis/analysis_parts.h"

#include "stats/numeric/distributions.h"

#include <algorithm>
#include <cmath>

namespace {

// The interval is symmetric in log(ratio), so its ends are the ratio divided and multiplied by
// exp(quantile x error): ratio 4, error 0.5 and quantile 1.96 give about 1.50 to 10.66.
Interval logScaleInterval(double ratio, double standardError, double quantile)
{
    return {std::exp(std::log(ratio) - quantile * standardError), std::exp(std::log(ratio) + quantile * standardError)};
}

}  // namespace

TwoByTwoFigures twoByTwoFigures(const Analysis& analysis, double quantile)
{
    const FrequencyTable& table = analysis.table;
    TwoByTwoFigures f;

    // The correction is taken once for the whole table, as R does.
    double smallestGap = 0.5;
    // Capping at 0.5 keeps the correction from exceeding any cell's gap, so no gap is pushed below
    // zero before squaring; gaps of 0.3 give a statistic of 0.
    for (std::int64_t r = 1; r <= 2; ++r)
        for (std::int64_t c = 1; c <= 2; ++c)
            smallestGap = std::min(smallestGap,
                                   std::fabs(static_cast<double>(table.data[r][c]) - analysis.cells[r][c].expected));
    double yates = 0.0;
    for (std::int64_t r = 1; r <= 2; ++r) {
        for (std::int64_t c = 1; c <= 2; ++c) {
            const CellFigures& cell = analysis.cells[r][c];
            const double gap = std::fabs(static_cast<double>(table.data[r][c]) - cell.expected) - smallestGap;
            yates += gap * gap / cell.expected;
        }
    }
    f.yates = {yates, 1, chiSquaredUpperTail(yates, 1.0)};

    // A zero count would otherwise make a ratio 0 or infinite and its log standard error infinite.
    f.halfAdded = table.data[1][1] == 0 || table.data[1][2] == 0 || table.data[2][1] == 0 || table.data[2][2] == 0;
    const double half = f.halfAdded ? 0.5 : 0.0;
    const double a = static_cast<double>(table.data[1][1]) + half;
    const double b = static_cast<double>(table.data[1][2]) + half;
    const double c = static_cast<double>(table.data[2][1]) + half;
    const double d = static_cast<double>(table.data[2][2]) + half;

    f.oddsRatio = (a * d) / (b * c);
    f.oddsRatioCi = logScaleInterval(f.oddsRatio, std::sqrt(1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d), quantile);

    f.relativeRisk = (a / (a + b)) / (c / (c + d));
    f.relativeRiskCi = logScaleInterval(f.relativeRisk, std::sqrt(1.0 / a - 1.0 / (a + b) + 1.0 / c - 1.0 / (c + d)),
                                        quantile);
    return f;
}
