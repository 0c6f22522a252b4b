#pragma once

#include "stats/fisher/fisher_exact.h"

#include <array>

// The row totals still to fill at a node of the network, sorted, largest
// first; only the first `rows` count. The test may transpose a table, so
// either side of the grid can give its rows.
using FisherMargins = std::array<int, kFisherExactRows>;
