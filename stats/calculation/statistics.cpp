/*
 * Computes the chi-square test of a built table and its coefficients. It works out expected
 * frequencies from the row and column totals, counts cells below kSmallExpected to choose the
 * notice, and sums each cell's contribution into chi-square. From chi-square it derives the
 * contingency coefficient, Cramer's V and the p-value from ProbModule::x2prob. Square tables also
 * get kappa, computed exactly in 128-bit integers when the totals allow it and otherwise in
 * doubles. The one-argument overload discards the per-cell figures that the other keeps in
 * ChiSquareCells.
 */
#include "stats/calculation/statistics.h"

#include "stats/numeric/checked_int.h"
#include "stats/calculation/prob_module.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kWarningPercent = 80.0;

SmallLevel smallLevelOf(const FrequencyTable& table, std::int64_t smallCount, double smallPercent)
{
    if (smallCount == 0)
        return SmallLevel::smallNone;
    // In a 2 x 2 table, any small cell gives the Warning. In larger tables the share decides: 8
    // small cells of 9 (88.9%) give a Warning, and 2 of 9 (22.2%) give a Caution.
    if (table.nr == 2 && table.nc == 2)
        return SmallLevel::smallWarning;
    return smallPercent > kWarningPercent ? SmallLevel::smallWarning : SmallLevel::smallCaution;
}

// Within 2^53 the totals' products and their sums over the diagonal fit 128 bits.
bool withinExactRange(std::int64_t value) { return value >= -kLargestExactInteger && value <= kLargestExactInteger; }

// Kappa as (N x diagonal - sum r_i c_i) / (N^2 - sum r_i c_i), formed in
// whole numbers, so that agreement at chance level gives exactly 0; nothing
// where the totals are too large for that.
std::optional<double> exactKappaOf(const FrequencyTable& table, std::int64_t total)
{
    // Overflowed counts or a total beyond the exact range fall back to the double formula in
    // kappaOf.
    if (table.outOfRange || !withinExactRange(total))
        return std::nullopt;
    __int128 diagonal = 0;
    __int128 chance = 0;
    for (std::int64_t i = 1; i <= table.nc; ++i) {
        if (!withinExactRange(table.data[i][i]) || !withinExactRange(table.row[i]) || !withinExactRange(table.col[i]))
            return std::nullopt;
        diagonal += table.data[i][i];
        chance += static_cast<__int128>(table.row[i]) * table.col[i];
    }
    const __int128 n = total;
    // For [[20,5],[10,15]], N is 50, the diagonal is 35, and chance is 25x30 + 25x20 = 1250. The
    // numerator is 1750 - 1250 = 500 and the denominator is 2500 - 1250 = 1250, so kappa is 0.4.
    return static_cast<double>(n * diagonal - chance) / static_cast<double>(n * n - chance);
}

double kappaOf(const FrequencyTable& table, double totalValue, std::int64_t total)
{
    if (const std::optional<double> exact = exactKappaOf(table, total))
        return *exact;
    // Fallback in doubles: a diagonal sum that saturates makes the observed agreement
    // not-a-number.
    bool overflow = false;
    std::int64_t diagonal = 0;
    for (std::int64_t i = 1; i <= table.nc; ++i)
        diagonal = saturatingAdd(diagonal, table.data[i][i], overflow);
    const double po = overflow ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(diagonal) / totalValue;
    const double totalSquared = productAsDouble(total, total);
    double pe = 0.0;
    for (std::int64_t i = 1; i <= table.nc; ++i)
        pe = productAsDouble(table.row[i], table.col[i]) / totalSquared + pe;
    return (po - pe) / (1.0 - pe);
}

}  // namespace

TestResult computeStatistics(const FrequencyTable& table, std::int64_t total)
{
    ChiSquareCells cells;
    return computeStatistics(table, total, cells);
}

TestResult computeStatistics(const FrequencyTable& table, std::int64_t total, ChiSquareCells& cells)
{
    TestResult result;
    // Counts beyond the 64-bit range make every statistic undefined.
    const double totalValue = table.outOfRange ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(total);

    // Rows outer, columns inner throughout: the floating-point sums depend on it.
    cells.expected = cellMatrix<double>(table);
    cells.contribution = cellMatrix<double>(table);
    CellGrid& expected = cells.expected;
    for (std::int64_t r = 1; r <= table.nr; ++r)
        for (std::int64_t c = 1; c <= table.nc; ++c)
            expected[r][c] = productAsDouble(table.row[r], table.col[c]) / totalValue;

    for (std::int64_t r = 1; r <= table.nr; ++r)
        for (std::int64_t c = 1; c <= table.nc; ++c)
            if (expected[r][c] < kSmallExpected)
                ++result.smallCount;
    // The share is taken over all nr x nc cells, including those with a large expected frequency.
    result.smallPercent = (static_cast<double>(result.smallCount) / static_cast<double>(table.nr * table.nc)) * 100.0;
    result.smallLevel = smallLevelOf(table, result.smallCount, result.smallPercent);

    CellGrid& contribution = cells.contribution;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            const double d = static_cast<double>(table.data[r][c]) - expected[r][c];
            // (O - E)^2 / E: for O 20 and E 15 this is 25 / 15, about 1.667. A zero E, from an
            // empty row or column, makes it not-a-number or infinite.
            contribution[r][c] = std::pow(std::fabs(d), 2.0);
            contribution[r][c] = contribution[r][c] / expected[r][c];
            result.chi2 = contribution[r][c] + result.chi2;
        }
    }

    // The contingency coefficient is sqrt(chi2 / (N + chi2)).
    result.contingency = std::sqrt(result.chi2 / (totalValue + result.chi2));
    result.df = (table.nr - 1) * (table.nc - 1);
    // V = sqrt(chi2 / ((m - 1) N)), where m is the smaller of rows and columns. A 2 x 3 table
    // gives m - 1 = 1.
    const std::int64_t m = table.nr < table.nc ? table.nr : table.nc;
    result.cramersV = std::sqrt(result.chi2 / productAsDouble(m - 1, total));
    result.pValue = ProbModule::x2prob(result.chi2, static_cast<double>(result.df));

    // Kappa needs the same categories on both axes, so only nr == nc tables get it.
    result.hasKappa = table.nr == table.nc;
    if (result.hasKappa)
        result.kappa = kappaOf(table, totalValue, total);
    return result;
}
