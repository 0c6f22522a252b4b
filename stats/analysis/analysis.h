#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/calculation/statistics.h"
#include "stats/analysis/undefined_reason.h"

#include <array>
#include <cstdint>
#include <optional>

// Every figure of the full report but Fisher's exact test, as plain data, for
// the block 1..nr x 1..nc of a ready table. Reference: Agresti, Categorical
// Data Analysis, 2nd ed. (2002), chapter 3 for the residuals, G-squared and
// the intervals of the odds ratio and relative risk, 11.5.4 for kappa.

struct CellFigures {
    double expected = 0.0;          // row total x column total / grand total
    double contribution = 0.0;      // (O - E)^2 / E, the cell's share of chi-square
    double pearsonResidual = 0.0;   // (O - E) / sqrt(E)
    double adjustedResidual = 0.0;  // (O - E) / sqrt(E (1 - row share)(1 - column share)), Haberman
    double rowPercent = 0.0;
    double columnPercent = 0.0;
    double totalPercent = 0.0;
};

struct ChiSquaredTest {
    double statistic = 0.0;
    std::int64_t df = 0;
    double p = 0.0;  // upper tail, relative error within 1e-10 down to 1e-300
};

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

struct TwoByTwoFigures {
    // Yates: each |O - E| less min(0.5, smallest |O - E|), as R's chisq.test.
    ChiSquaredTest yates;
    // Haldane-Anscombe: a cell is 0, so the ratios and their intervals use
    // every count plus 0.5.
    bool halfAdded = false;
    double oddsRatio = 0.0;
    Interval oddsRatioCi;     // Woolf's 95% interval, on the log scale
    double relativeRisk = 0.0;  // row 1 against row 2, for column 1
    Interval relativeRiskCi;  // Katz's 95% interval, on the log scale
};

struct KappaFigures {
    double kappa = 0.0;  // the main window's value
    double ase = 0.0;    // large-sample standard error (Fleiss, Cohen & Everitt 1969)
    Interval ci;         // kappa +- 1.96 ASE, 95%
    double ase0 = 0.0;   // the standard error when kappa is 0
    double z = 0.0;      // kappa / ase0
    double p = 0.0;      // two-sided
};

struct Analysis {
    FrequencyTable table;  // the counts analysed
    std::int64_t total = 0;
    UndefinedReason undefined;  // when set, nothing below is computed

    // Indexed [row][column] from 1, as the table.
    std::array<std::array<CellFigures, 11>, 11> cells{};
    double minExpected = 0.0;
    std::int64_t cellsBelow5 = 0;  // cells with an expected count below 5
    double smallPercent = 0.0;     // those as a share of all cells, in percent
    SmallLevel smallLevel = SmallLevel::smallNone;  // the main window's notice
    double maxAbsAdjustedResidual = 0.0;
    std::int64_t maxResidualRow = 0;  // the first cell where it is reached
    std::int64_t maxResidualColumn = 0;

    ChiSquaredTest pearson;
    ChiSquaredTest likelihoodRatio;  // G-squared
    double cramersV = 0.0;
    double contingency = 0.0;  // equal to the main window's

    std::optional<TwoByTwoFigures> twoByTwo;  // 2 x 2 tables only
    std::optional<KappaFigures> kappa;        // square tables only
};

Analysis analyseTable(const FrequencyTable& table);
