#pragma once

#include "stats/fisher/detail/fisher_margins.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The column totals still to fill from one stage of the network on, in the
// orders the bounds want.
struct ColumnsLeft {
    std::vector<int> ascending;
    std::vector<int> descending;
    double logFactorialSum = 0.0;
    int total = 0;
};

// The columns `totals[from]`, `totals[from + 1]`, ...
ColumnsLeft columnsLeft(const std::vector<int>& totals, std::size_t from, const LogFactorials& lf);

// What is known, without listing them, of the ways to fill the columns left
// when the rows still take `margins`: bounds on their costs from relaxing the
// column totals (each row alone) or the row totals (each column alone), each
// of which bounds every completion, and the closed-form sum of their weights.
struct CompletionBounds {
    std::int64_t least = 0;  // no completion costs less
    std::int64_t most = 0;   // nor more
    double logTotal = 0.0;   // ln of the sum of 1 / prod x! over all completions
};

// For one row with `t` left to place in the columns after a stage, for t = 0
// up to the largest row total: the least and the greatest cost of placing it
// (as evenly as the columns allow, or the largest columns first), and the
// part of the closed-form sum of completions that the columns alone give,
// ln T! - sum ln c!, T their total.
struct RowSpread {
    std::vector<std::int64_t> least;
    std::vector<std::int64_t> most;
    double logColumnWays = 0.0;
};

RowSpread rowSpread(const ColumnsLeft& after, int largestRow, const LogFactorials& lf);

// The bounds of a node with `margins`; `spread` is the row spread over the
// same `columns`.
CompletionBounds completionBounds(const FisherMargins& margins, int rows, const ColumnsLeft& columns,
                                  const RowSpread& spread, const LogFactorials& lf);
