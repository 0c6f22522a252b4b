#pragma once

#include "stats/calculation/frequency_table.h"

#include <cstdint>

// An expected frequency below this is small: chi-square's approximation may
// not hold, and the report gives a notice.
inline constexpr double kSmallExpected = 5.0;

// Which notice the report gives about expected frequencies below 5.
enum class SmallLevel { smallNone, smallWarning, smallCaution };

struct TestResult {
    std::int64_t smallCount = 0;  // cells with an expected frequency below 5
    double smallPercent = 0.0;    // smallCount as a percentage of all cells
    SmallLevel smallLevel = SmallLevel::smallNone;
    double chi2 = 0.0;         // Pearson's chi-square
    std::int64_t df = 0;       // degrees of freedom
    double contingency = 0.0;  // Pearson's contingency coefficient
    double cramersV = 0.0;     // Cramer's V, the phi of the result lines
    double pValue = 0.0;       // upper tail of chi2 with df degrees of freedom
    bool hasKappa = false;     // square tables only
    double kappa = 0.0;        // Cohen's kappa, when hasKappa
};

// Every statistic of a table that buildTable found ready, with its grand
// total. Zero totals are not guarded: the values they touch become
// not-a-number, as do all of them for a table whose counts left the 64-bit
// range.
TestResult computeStatistics(const FrequencyTable& table, std::int64_t total);

// Indexed [row][column] from 1, as the table.
using CellGrid = Matrix<double>;

// The cells' figures that chi-square is summed from.
struct ChiSquareCells {
    CellGrid expected;      // row total x column total / grand total
    CellGrid contribution;  // (O - E)^2 / E
};

// The same statistics, keeping the cells' figures in `cells` for whoever
// analyses the table further.
TestResult computeStatistics(const FrequencyTable& table, std::int64_t total, ChiSquareCells& cells);
