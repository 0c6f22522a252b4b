#pragma once

#include "platform/table_view.h"
#include "stats/analysis/analysis.h"

#include <cstddef>
#include <string>
#include <vector>

// What the Analysis window's table can show in its cells, as the selector
// offers it: the counts, then each cell figure that has a view.
std::vector<std::string> cellViewNames();

// Cells whose adjusted residual exceeds this in size are marked, by colour
// and by a sign: the two-sided 5% point of the normal distribution.
inline constexpr double kNotableResidual = 1.96;

// The heading of the totals' row and column.
inline constexpr const char* kTotalHeading = "Total";

// The widest figure most views give: a count with two decimals, marked.
std::string widestCellFigure();

// The table in one view (an index into cellViewNames), with its totals
// where they mean something; cells whose adjusted residual is notable carry
// a sign and a background.
TableContent cellTable(const Analysis& analysis, std::size_t view);
