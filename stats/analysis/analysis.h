#pragma once

#include "stats/analysis/column_comparison.h"
#include "stats/analysis/nominal_measures.h"
#include "stats/analysis/ordinal_measures.h"
#include "stats/calculation/undefined_reason.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/statistics.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// Every figure of the full report but Fisher's exact test, as plain data, for
// the block 1..nr x 1..nc of a ready table. Reference: Agresti, Categorical
// Data Analysis, 2nd ed. (2002), chapter 3 for the residuals, G-squared and
// the intervals of the odds ratio and relative risk, 11.5.4 for kappa.

struct CellFigures {
    double expected = 0.0;               // row total x column total / grand total
    double contribution = 0.0;           // (O - E)^2 / E, the cell's share of chi-square
    double pearsonResidual = 0.0;        // (O - E) / sqrt(E)
    double adjustedResidual = 0.0;       // (O - E) / sqrt(E (1 - row share)(1 - column share)), Haberman
    double adjustedResidualP = 0.0;      // its two-sided normal p
    double adjustedResidualHolmP = 0.0;  // the same, Holm-adjusted over all cells
    double rowPercent = 0.0;
    double columnPercent = 0.0;
    double totalPercent = 0.0;
};

// A cell's residual p below this marks it, and is counted as notable.
inline constexpr double kNotableResidualP = 0.05;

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
    Interval oddsRatioCi;       // Woolf's 95% interval, on the log scale
    double relativeRisk = 0.0;  // row 1 against row 2, for column 1
    Interval relativeRiskCi;    // Katz's 95% interval, on the log scale
};

// A kappa with its large-sample standard error (Fleiss, Cohen & Everitt
// 1969). Cohen's kappa is the result lines' and alone has the test of
// kappa = 0: its measure's z is kappa / ASE0, its p two-sided.
struct KappaFigures {
    Measure measure;
    Interval ci;             // kappa +- 1.96 ASE, 95%, cut to [-1, 1]
    bool ciClipped = false;  // an end passed -1 or 1 and was cut there
    double ase0 = 0.0;       // the standard error when kappa is 0
};

// Square tables: kappa with credit for near agreement, and whether the
// cells are symmetric about the diagonal.
struct AgreementFigures {
    KappaFigures linear;     // agreement weights 1 - |i - j| / (k - 1)
    KappaFigures quadratic;  // 1 - ((i - j) / (k - 1))^2
    // McNemar's test on a 2 x 2 table, Bowker's on a larger one: the sum of
    // (n_ij - n_ji)^2 / (n_ij + n_ji) over the pairs of cells across the
    // diagonal that hold a count, on as many df as there are such pairs;
    // not-a-number when there are none.
    ChiSquaredTest symmetry;
    // 2 x 2: the two-sided binomial test of n12 against n21.
    double mcnemarExactP = std::numeric_limits<double>::quiet_NaN();
};

// 2 x 2 tables, with row 1 taken as treated and column 1 as the event.
struct RiskFigures {
    double difference = 0.0;  // row 1's share in column 1 less row 2's
    Interval differenceCi;    // Newcombe's hybrid score interval, 95%
    // 1 / |difference|, not-a-number when it is 0. Where the difference's
    // interval leaves out 0 the interval of 1 / |limit|, else the limits
    // either side of infinity toward benefit (a difference below 0) and
    // harm; the form that does not apply is not-a-number.
    double nnt = 0.0;
    Interval nntCi;
    double nntBenefitLimit = 0.0;
    double nntHarmLimit = 0.0;
    // The conditional maximum-likelihood estimate given the margins and its
    // exact 95% interval; 0 or infinite where the count of row 1, column 1
    // is the least or greatest the margins allow.
    double conditionalOddsRatio = 0.0;
    Interval conditionalOddsRatioCi;
};

struct Analysis {
    FrequencyTable table;  // the counts analysed
    std::int64_t total = 0;
    UndefinedReason undefined;  // when set, nothing below `resultLineStatistics` is computed

    // The statistics of the four result lines, read from here: chi-square,
    // df, the contingency coefficient, Cramer's V (phi), kappa and the cells
    // below 5. Their pValue is the result lines' own; the report's are below.
    // Computed for every table of a shape the grid holds, as the result
    // lines show them even where they are undefined.
    TestResult resultLineStatistics;

    // Indexed [row][column] from 1, as the table.
    Matrix<CellFigures> cells;
    double minExpected = 0.0;
    double maxAbsAdjustedResidual = 0.0;
    std::int64_t maxResidualRow = 0;  // the first cell where it is reached
    std::int64_t maxResidualColumn = 0;

    ColumnLetters columnLetters;  // which columns' proportions differ, row by row

    double pearsonP = 0.0;           // the accurate upper tail of chi-square on its df
    ChiSquaredTest likelihoodRatio;  // G-squared
    Interval cramersVCi;             // 95%, from the noncentral chi-squared distribution
    double cramersVAdjusted = 0.0;   // V of chi2 - df, clipped at 0: the estimate the interval is of
    NominalMeasures nominal;
    OrdinalMeasures ordinal;  // the rows and the columns in the grid's order

    std::optional<TwoByTwoFigures> twoByTwo;    // 2 x 2 tables only
    std::optional<KappaFigures> kappa;          // square tables only
    std::optional<AgreementFigures> agreement;  // square tables only
    std::optional<RiskFigures> risk;            // 2 x 2 tables only
};

Analysis analyseTable(const FrequencyTable& table);

// The count at row r, column c of the analysed table, where a row or column
// beyond the table stands for its totals.
std::int64_t countOrTotal(const Analysis& analysis, std::int64_t r, std::int64_t c);
