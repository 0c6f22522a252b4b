#pragma once

#include "stats/fisher/detail/fisher_bounds.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>
#include <vector>

// The stages of one network and where its two halves meet. Stage s fills
// column `columns[s]`; its nodes are the row margins left before it. The
// partial tables of the first `middle` columns are carried forward to the
// middle stage, the completions of the rest are built backward to it.
struct NetworkShape {
    int rows = 0;
    int largestMargin = 0;  // the largest row total: no node's margin exceeds it
    std::vector<int> columns;
    std::vector<ColumnsLeft> columnsLeft;  // from each stage on
    std::vector<RowSpread> rowSpreads;     // over the columns after each stage but the last
    int middle = 0;
    std::int64_t threshold = 0;  // a table counts when its cost is at least this
    const LogFactorials* logFactorials = nullptr;

    int stages() const { return static_cast<int>(columns.size()); }
    // The last stage whose completions are built back: with more than two
    // columns left at the middle, the join goes along the middle nodes'
    // columns to the next stage's completions.
    int lastBuilt() const { return middle < stages() - 2 ? middle + 1 : middle; }
    // Steps for progress: the forward stages, those that spread the bounds of
    // the pasts towards the end, those that build completions back, the join.
    int steps() const { return 2 * stages() - 2 - lastBuilt(); }
    double share(int step, double withinStep) const { return (step + withinStep) / steps(); }
};
