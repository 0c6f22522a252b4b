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

double share(std::int64_t part, std::int64_t whole)
{
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The cell figures that have a view, in the selector's order after the counts.
std::vector<const Figure*> viewFigures()
{
    std::vector<const Figure*> shown;
    for (const Figure& figure : figures())
        if (figure.scope == FigureScope::eachCell && !figure.viewLabel.empty())
            shown.push_back(&figure);
    return shown;
}

// The figure a total stands for: r or c beyond the table's extent.
double totalFigure(const Analysis& a, const Figure& figure, std::int64_t count, std::int64_t r, std::int64_t c)
{
    const FrequencyTable& t = a.table;
    const bool rowTotal = c > t.nc;
    const bool columnTotal = r > t.nr;
    switch (figure.total) {
    case CellTotal::none:
    case CellTotal::count:
        break;
    case CellTotal::rowShare:
        return share(count, columnTotal ? a.total : t.row[r]);
    case CellTotal::columnShare:
        return share(count, rowTotal ? a.total : t.col[c]);
    case CellTotal::tableShare:
        return share(count, a.total);
    case CellTotal::sum: {
        double sum = 0.0;  // rows outer, columns inner, as chi-square is summed
        for (std::int64_t i = 1; i <= t.nr; ++i)
            for (std::int64_t j = 1; j <= t.nc; ++j)
                if ((columnTotal || i == r) && (rowTotal || j == c))
                    sum += a.cells[i][j].*figure.cellValue;
        return sum;
    }
    }
    return 0.0;
}

// A cell's text in a view (none: the counts); r or c beyond the table's
// extent stands for its total.
std::string cellText(const Analysis& a, const Figure* figure, std::int64_t r, std::int64_t c)
{
    const FrequencyTable& t = a.table;
    const bool total = c > t.nc || r > t.nr;
    const std::int64_t count = r > t.nr ? (c > t.nc ? a.total : t.col[c]) : (c > t.nc ? t.row[r] : t.data[r][c]);
    if (!figure || (total && figure->total == CellTotal::count))
        return std::to_string(count);
    if (a.undefined.cause != UndefinedCause::none)
        return fixedText(std::nan(""), 0);
    if (!total) {
        std::string text;
        appendCellText(text, *figure, a, r, c);
        return text;
    }
    if (figure->total == CellTotal::none)
        return {};
    return fixedText(totalFigure(a, *figure, count, r, c), figure->decimals);
}

// What a screen reader calls a row or column: its whole label, or its number.
std::string spokenName(const std::vector<std::string>& labels, std::int64_t k, const char* word)
{
    const auto index = static_cast<std::size_t>(k - 1);
    if (index < labels.size() && !labels[index].empty())
        return labelOnOneLine(labels[index]);
    return word + std::to_string(k);
}

std::string accessibleCellName(const FrequencyTable& t, const TableLabels& labels, std::int64_t r, std::int64_t c)
{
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
    for (std::int64_t k = 1; k <= count; ++k)
        texts.push_back(labelHeading(labels, k, ""));
    texts.emplace_back(kTotalsHeading);
    return texts;
}

} // namespace

std::vector<std::string> cellViewNames()
{
    std::vector<std::string> names{kCountsView};
    for (const Figure* figure : viewFigures())
        names.emplace_back(figure->viewLabel);
    return names;
}

std::string widestCellFigure()
{
    return std::to_string(kLargestCount) + ".99 " + kMoreMark;
}

std::vector<std::string> cellMarkNames()
{
    return {"Holm-adjusted p < .05", "Unadjusted p < .05"};
}

std::string cellMarkLegend(CellMarks marks)
{
    const std::string which = marks == CellMarks::holmAdjusted
        ? "its p below .05 after Holm's adjustment over all cells"
        : "its own p below .05, not adjusted for the number of cells";
    return std::string(kMoreMark) + " blue: more cases than expected, " + kFewerMark
        + " red: fewer (the adjusted residual, " + which + ").";
}

TableContent cellTable(const Analysis& a, std::size_t view, CellMarks marks, const TableLabels& labels)
{
    const FrequencyTable& t = a.table;
    const std::vector<const Figure*> shown = viewFigures();
    const Figure* figure = view == 0 || view > shown.size() ? nullptr : shown[view - 1];
    TableContent content;
    content.caption = figure ? std::string(figure->viewLabel) : kCountsView;
    content.columnHeadings = headings(labels.columns, t.nc);
    content.rowHeadings = headings(labels.rows, t.nr);
    const bool marked = a.undefined.cause == UndefinedCause::none;
    for (std::int64_t r = 1; r <= t.nr + 1; ++r) {
        std::vector<TableCell>& row = content.rows.emplace_back();
        for (std::int64_t c = 1; c <= t.nc + 1; ++c) {
            TableCell cell;
            cell.text = cellText(a, figure, r, c);
            cell.total = r > t.nr || c > t.nc;
            cell.accessibleName = accessibleCellName(t, labels, r, c);
            cell.accessibleDescription = cell.text;
            const CellFigures* figures = cell.total || !marked ? nullptr : &a.cells[r][c];
            const double p = !figures ? 1.0
                : marks == CellMarks::holmAdjusted ? figures->adjustedResidualHolmP
                                                    : figures->adjustedResidualP;
            if (p < kNotableResidualP) {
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
