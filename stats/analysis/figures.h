#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"
#include "stats/calculation/table_labels.h"

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The table of figures: every figure of the full report declared once, with
// its name for programs, its place and words in the readable report, the
// tables it applies to, how it is printed and where it is read from. The
// readable report, the name-value report, the views of the cells offered
// beside them and the manual's list of names are all written from it.

// The tables a figure applies to. Each applies only to a table whose
// statistics are defined.
enum class FigureScope {
    anyTable,
    eachCell,    // one value a cell: named NAME_R_C, shown as a grid
    fisher,      // once Fisher's exact test has a result
    monteCarlo,  // once it has one estimated by simulation
    twoByTwo,
    square,
    squareBeyondTwo,  // larger than 2 x 2
};

// Where a figure stands in the readable report: nowhere, in a sentence
// under the cell grids, in a grid of its own (cell figures), or on a
// labelled line of a section: the tests (the exact tests running on from the
// others without a heading), then the measures grouped as the Analysis
// window groups them; or in the sentence that opens the report.
enum class ReportSection { none, summary, worded, cells, tests, exactTests, nominal, ordinal, agreement, risk };

// How a value is written in the readable report.
enum class FigureForm {
    fixed,        // `decimals` decimals: "12.35"
    shown,        // as the result lines write it: "-.473"
    fraction,     // without the zero before the point: ".473", `decimals` decimals
    ratio,        // four significant digits: "6.000", "0.0002501"
    pValue,       // as a clause: "p = .0123", "p < .0001 (3.2e-12)"
    probability,  // without a verdict: ".0123", "3.2e-12"
    grouped,      // a whole number, its thousands set apart: "1,000,000"
    text,         // a word, not a number; none: the label alone, a heading over the lines below
};

// "df = 81": the widest degrees of freedom, so that the p-values after them
// stand in one column.
inline constexpr std::size_t kDfWidth = 7;

// How a figure joins the readable line before it: a new line under its
// label; a new line whose value stands in the tests' column of p-values (a
// test with no statistic of its own); a new line of words and values run
// together, a note on the line above; a column three blanks on; or straight
// after the figure before it.
enum class FigureJoin { newLine, newLineAtP, note, column, inLine };

inline bool startsLine(FigureJoin join)
{
    return join == FigureJoin::newLine || join == FigureJoin::newLineAtP || join == FigureJoin::note;
}

// What a cell figure's view shows in the row and column totals: nothing,
// the total count, its share of the row, column or table (the totals' own
// row and column against the grand total), or the sum of the cells'
// figures it totals.
enum class CellTotal { none, count, rowShare, columnShare, tableShare, sum };

// Whether a figure's value is known yet: a figure computed at length (Fisher's
// exact test) can be shown while it is being computed, or without it.
enum class FigureState { known, computing, notComputed };

// A figure's value: a number, or words where it says how it was found or
// sums the analysis up, whatever its form; or the state of a figure not
// known.
struct FigureValue {
    FigureValue(double value) : number(value) {}
    FigureValue(std::string words) : text(std::move(words)) {}
    static FigureValue computing(double share);
    static FigureValue notComputed(std::string_view why);
    double number = std::nan("");
    std::string text;
    FigureState state = FigureState::known;
    double share = 0.0;    // computing: of the work done, 0 to 1
    std::string_view why;  // not computed: why, said in the readable report; empty: not asked for

    // Neither known nor in words: not-a-number, or not known yet.
    bool missing() const { return state != FigureState::known || (text.empty() && std::isnan(number)); }
};

// A cell figure, a p-value, by which the Analysis window can mark the cells
// it finds notable (below kNotableResidualP), as the sign of their adjusted
// residual says: "Holm-adjusted p < .05".
struct CellMarking {
    std::string_view choice;  // the choice's words before " p < .05"; empty: marks nothing
    std::string_view legend;  // the legend's clause, "{p}" standing for .05
    bool preferred = false;   // offered first, the window's default
};

// What the figures are read from.
struct FigureSource {
    const Analysis& analysis;
    const FisherResult* fisher;    // nothing while the test has no result
    const FisherOutcome& outcome;  // the test's state, with or without a result
};

struct Figure {
    std::string_view name = {};  // for programs; empty: only in the readable report
    FigureScope scope = FigureScope::anyTable;
    ReportSection section = ReportSection::none;
    // Readable report: a new line's label, or the words before the value on
    // a continued line ("df = ", "95% CI "), and after it (" (Woolf)"). A
    // cell figure's label titles its grid; empty: not in the grids.
    std::string_view label = {};
    FigureJoin join = FigureJoin::newLine;
    FigureForm form = FigureForm::fixed;
    int decimals = 3;
    std::string_view after = {};
    std::size_t width = 0;        // least width of the words and value, padded on the right
    std::string_view words = {};  // FigureForm::text: the words it can be, for the manual
    // Why the value can be undefined (not-a-number), said in its place, the
    // figures after it on its line then left out: "no pair of cases is
    // untied on both variables". The name-value report leaves out every
    // undefined value.
    std::string_view undefined = {};
    FigureValue (*value)(const FigureSource&) = nullptr;  // every scope but eachCell
    // A cell figure: its value, the name of its view of the cells (empty:
    // not offered as one) and what that view shows in the totals, and the
    // sentence under its grid, if any.
    double CellFigures::*cellValue = nullptr;
    // Words after each cell's value in its grid and view: " ab".
    void (*cellWords)(std::string& out, const Analysis&, std::int64_t row, std::int64_t column) = nullptr;
    std::string_view viewLabel = {};
    CellTotal total = CellTotal::none;
    void (*summary)(std::string& out, const Analysis&) = nullptr;
    CellMarking marking = {};
};

// In the order of the name-value report.
std::span<const Figure> figures();

// Whether a figure applies to an analysed table with that state of Fisher's
// test.
inline bool figureApplies(const Figure& figure, const Analysis& analysis, const FisherResult* fisher)
{
    if (analysis.undefined.cause != UndefinedCause::none)
        return false;
    switch (figure.scope) {
    case FigureScope::anyTable:
    case FigureScope::eachCell:
        return true;
    case FigureScope::fisher:
        return fisher != nullptr;
    case FigureScope::monteCarlo:
        return fisher != nullptr && fisher->method == FisherMethod::monteCarlo;
    case FigureScope::twoByTwo:
        return analysis.twoByTwo.has_value();
    case FigureScope::square:
        return analysis.kappa.has_value();
    case FigureScope::squareBeyondTwo:
        return analysis.kappa.has_value() && analysis.table.nr > 2;
    }
    return false;
}

// Each named figure that applies to the table, with its value, in the
// table's order: a cell figure once a cell as NAME_R_C, rows outer. An
// undefined (not-a-number) value is left out, as a figure that does not
// apply. The reports for programs are written from it, so that they hold
// the same names and values.
void forEachNamedValue(const Analysis& analysis, const FisherOutcome& fisher,
                       const std::function<void(std::string_view name, const FigureValue& value)>& visit);

// What the table's text gave beside its counts, by the names the reports for
// programs give it: row_label_R and column_label_C as read, and for a table
// counted from records cases_left_out, with weights also
// cases_left_out_for_weight (of cases_left_out) and, when some weight had a
// fraction, weighted_total (the weights' sum before the cells were rounded).
// A label may be empty, so labels and the numbers (as text) come to visitors
// of their own.
void forEachTableTextValue(const TableLabels& labels,
                           const std::function<void(std::string_view name, std::string_view label)>& visitLabel,
                           const std::function<void(std::string_view name, std::string_view number)>& visitNumber);

// The cell figures that can mark cells, the preferred first, as the
// Analysis window offers them.
std::vector<const Figure*> markingFigures();
// "Holm-adjusted p < .05", and the legend's clause for it.
std::string markingChoice(const Figure& figure);
std::string markingLegend(const Figure& figure);

// The readable text of a value in a figure's form (words as they are),
// appended to `out`; not-a-number is "undefined", a value being computed
// "being computed (40 %)", one not computed "not computed (why)".
void appendFigureText(std::string& out, const Figure& figure, const FigureValue& value);

// A cell figure's text for the cell at row r, column c, with its words
// after it: as its grid and its view of the cells show it.
void appendCellText(std::string& out, const Figure& figure, const Analysis& analysis, std::int64_t r, std::int64_t c);

// A view of the cells' text for row r, column c, where a row or column
// beyond the table stands for its totals: the count or total with no figure
// (the counts' view); else the figure, or at a total what the figure's
// `total` says, "undefined" for a table whose statistics are.
std::string cellViewText(const Analysis& analysis, const Figure* figure, std::int64_t r, std::int64_t c);
