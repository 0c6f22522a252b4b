#pragma once

#include "platform/table_view.h"
#include "stats/analysis/analysis.h"

#include <array>
#include <string>

// What the Analysis window's table shows in its cells, as the selector
// offers it.
enum class CellView { counts, expected, rowPercent, columnPercent, totalPercent, contribution, adjustedResidual };

inline constexpr std::array<const char*, 7> kCellViewNames{
    "Counts", "Expected counts", "Row %", "Column %", "Total %", "Contribution to chi-square", "Adjusted residual",
};

// Cells whose adjusted residual exceeds this in size are marked, by colour
// and by a sign: the two-sided 5% point of the normal distribution.
inline constexpr double kNotableResidual = 1.96;

// The heading of the totals' row and column.
inline constexpr const char* kTotalHeading = "Total";

// The widest figure most views give: a count with two decimals, marked.
std::string widestCellFigure();

// The table in one view, with its totals where they mean something; cells
// whose adjusted residual is notable carry a sign and a background.
TableContent cellTable(const Analysis& analysis, CellView view);
