#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Texts that Tabulon itself copies, known again so that they read back as
// tables.
//
// The main window's Copy Results holds the table's rows, a blank line and
// the result lines (chi-square, the contingency and phi coefficients, kappa
// for a square table). The Analysis window's Copy starts with the readable
// report, as tabulon-report writes it, whose grid "Observed counts" holds
// the counts under the headings of their columns, beside those of their
// rows, with a Total column and row.
//
// The table of such a text, as the table reader reads tables, with the rest
// left out: the rows above the result lines as they stand (so that a file's
// line numbers hold), or the observed counts written again tab-separated,
// with the labels that head the grid's rows and columns (those that are not
// "Row 1", "Col 1" and so on) quoted, as a header and a first column, and
// the report's counts of cases left out, for a missing category and for
// their weight, and its weighted total before rounding. The grid is
// known only where its columns line up and its totals add up; a report whose
// grid does not, edited since, is an error saying where. Nothing for any
// other text.
struct TabulonCopy {
    std::string table;
    std::optional<std::int64_t> casesLeftOut;  // for either reason
    std::optional<std::int64_t> casesLeftOutForWeight;
    std::optional<double> weightedTotal;
    std::optional<std::string> error;  // the table and counts are then empty
};
std::optional<TabulonCopy> tabulonCopyOf(std::string_view text);
