#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"
#include "stats/calculation/table_labels.h"

#include <string>

// What a reader may leave out of the report.
struct ReportParts {
    // The measures for ordered categories, which mean something only where
    // the grid's order is the order of both variables.
    bool orderedCategories = true;
};

// The readable full report, aligned and labelled, lines ended by '\n': the
// summary sentence, the table with its totals, then the cell grids (expected
// counts, contributions to chi-square, residuals and their p, columns
// compared), the tests, and the measures grouped as nominal, for ordered
// categories, of agreement (square tables) and of risk (2 x 2). For a table
// whose statistics are undefined: the table and the sentence that says why
// (only the sentence for a table of a shape no grid holds). The table's
// labels, when given, head the grids' rows and columns in place of "Row 1"
// and "Col 1"; the cases left out of a table counted from records are
// stated on a line of their own before the table.
// How the report heads its grid of observed counts, by which the table
// reader knows the grid again: the title, the words of the headings of rows
// and columns without labels ("Row 1", "Col 1"), and the totals' heading.
inline constexpr char kObservedCountsTitle[] = "Observed counts";
inline constexpr char kRowHeadingWord[] = "Row ";
inline constexpr char kColumnHeadingWord[] = "Col ";
inline constexpr char kTotalsHeading[] = "Total";
// Before the grid of a table counted from records, each on a line of its
// own: the cases left out for a missing category; with weights those left
// out for their weight, and the weights' sum when the cells were rounded.
inline constexpr char kCasesLeftOutCaption[] = "Cases left out for a missing category: ";
inline constexpr char kCasesLeftOutForWeightCaption[] =
    "Cases left out for a weight that is missing, negative or not a number: ";
inline constexpr char kWeightedTotalCaption[] = "Weighted cases before each cell was rounded to a whole count: ";

// A weighted total as the readable report gives it: at most four decimals.
std::string weightedTotalText(double total);

std::string reportText(const Analysis& analysis, const FisherOutcome& fisher, const ReportParts& parts = {},
                       const TableLabels& labels = {});
