#pragma once

#include "stats/calculation/frequency_table.h"

#include <array>

// The row totals still to fill at a node of the network, sorted, largest
// first; only the first `rows` count. The test may transpose a table, so
// either side of the grid can give its rows.
constexpr int kFisherMaxRows = kGridRows > kGridColumns ? kGridRows : kGridColumns;
using FisherMargins = std::array<int, kFisherMaxRows>;
