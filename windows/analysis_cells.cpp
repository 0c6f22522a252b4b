#include "windows/analysis_cells.h"

#include "stats/analysis/report_format.h"

#include <cmath>
#include <string>

namespace {

// Light shades of the mosaic plot's blue and red.
constexpr Rgb kMoreBackground = 0xD1E5F0;
constexpr Rgb kFewerBackground = 0xFDDBC7;
constexpr const char* kMoreMark = "\u25B2";   // a triangle pointing up
constexpr const char* kFewerMark = "\u25BC";  // and down

double share(std::int64_t part, std::int64_t whole)
{
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// A cell's figure; r or c beyond the table's extent stands for its total.
std::string figure(const Analysis& a, CellView view, std::int64_t r, std::int64_t c)
{
    const FrequencyTable& t = a.table;
    const bool rowTotal = c > t.nc;
    const bool columnTotal = r > t.nr;
    const std::int64_t count = columnTotal ? (rowTotal ? a.total : t.col[c]) : (rowTotal ? t.row[r] : t.data[r][c]);
    if (view == CellView::counts || (view == CellView::expected && (rowTotal || columnTotal)))
        return std::to_string(count);
    if (a.undefined.cause != UndefinedCause::none)
        return fixedText(std::nan(""), 0);
    const CellFigures* cell = rowTotal || columnTotal ? nullptr : &a.cells[r][c];
    switch (view) {
    case CellView::counts:
    case CellView::expected:
        return fixedText(cell->expected, 2);
    case CellView::rowPercent:
        return fixedText(cell ? cell->rowPercent : share(count, columnTotal ? a.total : t.row[r]), 1);
    case CellView::columnPercent:
        return fixedText(cell ? cell->columnPercent : share(count, rowTotal ? a.total : t.col[c]), 1);
    case CellView::totalPercent:
        return fixedText(cell ? cell->totalPercent : share(count, a.total), 1);
    case CellView::contribution: {
        if (cell)
            return fixedText(cell->contribution, 3);
        double sum = 0.0;  // rows outer, columns inner, as chi-square is summed
        for (std::int64_t i = 1; i <= t.nr; ++i)
            for (std::int64_t j = 1; j <= t.nc; ++j)
                if ((columnTotal || i == r) && (rowTotal || j == c))
                    sum += a.cells[i][j].contribution;
        return fixedText(sum, 3);
    }
    case CellView::adjustedResidual:
        return cell ? fixedText(cell->adjustedResidual, 2) : std::string();
    }
    return {};
}

std::string accessibleCellName(const FrequencyTable& t, std::int64_t r, std::int64_t c)
{
    if (r > t.nr && c > t.nc)
        return "Grand total";
    if (r > t.nr)
        return "Total, column " + std::to_string(c);
    if (c > t.nc)
        return "Row " + std::to_string(r) + ", total";
    return "Row " + std::to_string(r) + ", column " + std::to_string(c);
}

std::vector<std::string> headings(std::int64_t count)
{
    std::vector<std::string> texts;
    for (std::int64_t k = 1; k <= count; ++k)
        texts.push_back(std::to_string(k));
    texts.emplace_back(kTotalHeading);
    return texts;
}

} // namespace

std::string widestCellFigure()
{
    return std::to_string(kLargestCount) + ".99 " + kMoreMark;
}

TableContent cellTable(const Analysis& a, CellView view)
{
    const FrequencyTable& t = a.table;
    TableContent content;
    content.caption = kCellViewNames[static_cast<std::size_t>(view)];
    content.columnHeadings = headings(t.nc);
    content.rowHeadings = headings(t.nr);
    const bool marked = a.undefined.cause == UndefinedCause::none;
    for (std::int64_t r = 1; r <= t.nr + 1; ++r) {
        std::vector<TableCell>& row = content.rows.emplace_back();
        for (std::int64_t c = 1; c <= t.nc + 1; ++c) {
            TableCell cell;
            cell.text = figure(a, view, r, c);
            cell.total = r > t.nr || c > t.nc;
            cell.accessibleName = accessibleCellName(t, r, c);
            cell.accessibleDescription = cell.text;
            const double residual = cell.total || !marked ? 0.0 : a.cells[r][c].adjustedResidual;
            if (std::fabs(residual) > kNotableResidual) {
                const bool more = residual > 0.0;
                cell.mark = more ? kMoreMark : kFewerMark;
                cell.background = more ? kMoreBackground : kFewerBackground;
                cell.accessibleDescription += more ? ", more cases than expected" : ", fewer cases than expected";
            }
            row.push_back(std::move(cell));
        }
    }
    return content;
}
