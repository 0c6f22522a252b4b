#pragma once

#include "platform/table_view.h"
#include "stats/analysis/analysis.h"
#include "stats/analysis/report_text.h"
#include "stats/calculation/table_labels.h"

#include <cstddef>
#include <string>
#include <vector>

// What the Analysis window's table can show in its cells, as the selector
// offers it: the counts, then each cell figure that has a view.
std::vector<std::string> cellViewNames();

// Which p of a cell's adjusted residual decides whether it is marked, by
// colour and by a sign, as the table of figures offers them: the choices,
// the default first, and the legend under the table for each choice (an
// index into them; none, -1, is the default).
std::vector<std::string> cellMarkNames();
std::string cellMarkLegend(int choice);

// The widest figure most views give: a count with two decimals, marked.
std::string widestCellFigure();

// The table in one view (an index into cellViewNames), with its totals
// where they mean something; cells whose adjusted residual is notable carry
// a sign and a background. Rows and columns are headed by the table's
// labels, cut short as the report cuts them, where it has them, else by
// their numbers.
TableContent cellTable(const Analysis& analysis, std::size_t view, int marks, const TableLabels& labels);
