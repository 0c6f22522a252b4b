/*
 * Builds what the Analysis window's cell table shows: the view names, the marking choices with
 * their legends, and the TableContent for one view and one marking. View index 0 is the counts,
 * and index k is viewFigures()[k-1]; cellViewNames and cellTable both use viewFigures, so the
 * selector's entries and the table's views line up. Rows and columns run from 1 to n+1, and the
 * last of each is the totals.
 */
#include "windows/analysis_cells.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"

#include <cmath>
#include <string>

namespace {

// The first view the selector offers: the counts themselves.
constexpr const char* kCountsView = "Counts";

// Light shades of the mosaic plot's blue and red.
constexpr Rgb kMoreBackground = 0xD1E5F0;
constexpr Rgb kFewerBackground = 0xFDDBC7;
constexpr const char* kMoreMark = "\u25B2";   // a triangle pointing up
constexpr const char* kFewerMark = "\u25BC";  // and down

// The cell figures that have a view, in the selector's order after the counts.
std::vector<const Figure*> viewFigures()
{
    std::vector<const Figure*> shown;
    // Keeps only per-cell figures that name a view; the others have no place in the selector.
    for (const Figure& figure : figures())
        if (figure.scope == FigureScope::eachCell && !figure.viewLabel.empty())
            shown.push_back(&figure);
    return shown;
}

std::string accessibleCellName(const FrequencyTable& t, const TableLabels& labels, std::int64_t r, std::int64_t c)
{
    // For a 2 x 3 table, (3, 4) is the grand total, (3, 2) the total of column 2, and (1, 4) the
    // total of row 1.
    if (r > t.nr && c > t.nc)
        return "Grand total";
    if (r > t.nr)
        return "Total, " + spokenName(labels.columns, c, "column ");
    if (c > t.nc)
        return spokenName(labels.rows, r, "Row ") + ", total";
    return spokenName(labels.rows, r, "Row ") + ", " + spokenName(labels.columns, c, "column ");
}

// The labels cut short as the report's grids cut them, or the numbers; then
// the totals' heading.
std::vector<std::string> headings(const std::vector<std::string>& labels, std::int64_t count)
{
    std::vector<std::string> texts;
    // Numbering starts at 1, as labelHeading expects; a count of 3 gives four headings, the last
    // being the totals'.
    for (std::int64_t k = 1; k <= count; ++k)
        texts.push_back(labelHeading(labels, k, ""));
    texts.emplace_back(kTotalsHeading);
    return texts;
}

// The whole labels of the headings that cut theirs; empty for the others.
std::vector<std::string> wholeLabels(const std::vector<std::string>& labels, const std::vector<std::string>& shown)
{
    // Sized like the headings, so the totals' entry and any category with no label stay empty;
    // labels past the headings are ignored.
    std::vector<std::string> wholes(shown.size());
    for (std::size_t k = 0; k < labels.size() && k < shown.size(); ++k) {
        const std::string whole = labelOnOneLine(labels[k]);
        // Only a heading that was cut keeps its whole label, so a label that fits is not repeated.
        if (whole != shown[k])
            wholes[k] = whole;
    }
    return wholes;
}

}  // namespace

std::vector<std::string> cellViewNames()
{
    std::vector<std::string> names{kCountsView};
    for (const Figure* figure : viewFigures())
        names.emplace_back(figure->viewLabel);
    return names;
}

// The widest value the column must fit: the largest count, two decimals and a mark, used to size
// the table view's cells.
std::string widestCellFigure() { return std::to_string(kLargestCount) + ".99 " + kMoreMark; }

std::vector<std::string> cellMarkNames()
{
    std::vector<std::string> names;
    for (const Figure* figure : markingFigures())
        names.push_back(markingChoice(*figure));
    return names;
}

namespace {

const Figure& markingFigure(int choice)
{
    const std::vector<const Figure*> marking = markingFigures();
    const auto index = static_cast<std::size_t>(choice);
    // A choice of -1 or past the end falls back to the first figure, the default. This relies on
    // markingFigures being non-empty.
    return *(choice >= 0 && index < marking.size() ? marking[index] : marking.front());
}

}  // namespace

std::string cellMarkLegend(int choice)
{
    return std::string(kMoreMark) + " blue: more cases than expected, " + kFewerMark
        + " red: fewer (the adjusted residual, " + markingLegend(markingFigure(choice)) + ").";
}

TableContent cellTable(const Analysis& a, std::size_t view, int marks, const TableLabels& labels)
{
    const FrequencyTable& t = a.table;
    const std::vector<const Figure*> shown = viewFigures();
    // View 0, or an index past the views, gives the counts (nullptr). With two view figures, view
    // 2 is shown[1] and view 3 is the counts.
    const Figure* figure = view == 0 || view > shown.size() ? nullptr : shown[view - 1];
    TableContent content;
    content.caption = figure ? std::string(figure->viewLabel) : kCountsView;
    content.columnHeadings = headings(labels.columns, t.nc);
    content.rowHeadings = headings(labels.rows, t.nr);
    content.columnHeadingsWhole = wholeLabels(labels.columns, content.columnHeadings);
    content.rowHeadingsWhole = wholeLabels(labels.rows, content.rowHeadings);
    // Cells are marked only when the analysis is defined, because the residual p values are
    // meaningless otherwise.
    const bool marked = a.undefined.cause == UndefinedCause::none;
    // A pointer to a CellFigures member, so the chosen marking selects which p field of each cell
    // is read.
    const double CellFigures::*markingP = markingFigure(marks).cellValue;
    for (std::int64_t r = 1; r <= t.nr + 1; ++r) {
        std::vector<TableCell>& row = content.rows.emplace_back();
        for (std::int64_t c = 1; c <= t.nc + 1; ++c) {
            TableCell cell;
            cell.text = cellViewText(a, figure, r, c);
            cell.total = r > t.nr || c > t.nc;
            cell.accessibleName = accessibleCellName(t, labels, r, c);
            cell.accessibleDescription = cell.text;
            // Totals, and every cell of an undefined analysis, get no figures and a p of 1.0 in
            // place of a cell's own p.
            const CellFigures* figures = cell.total || !marked ? nullptr : &a.cells[r][c];
            const double p = figures ? figures->*markingP : 1.0;
            if (p < kNotableResidualP) {
                // The sign of the adjusted residual picks the direction: positive means more cases
                // than expected, giving blue and the up triangle.
                const bool more = figures->adjustedResidual > 0.0;
                cell.mark = more ? kMoreMark : kFewerMark;
                cell.background = more ? kMoreBackground : kFewerBackground;
                cell.accessibleDescription += more ? ", more cases than expected" : ", fewer cases than expected";
            }
            row.push_back(std::move(cell));
        }
    }
    return content;
}
