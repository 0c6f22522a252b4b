#pragma once

#include "stats/calculation/frequency_table.h"

#include <cstdint>
#include <vector>

// A table of `rows` rows from its counts given row by row, with its totals;
// the empty table (no rows) when the counts do not fill rows of one length
// or exceed the grid.
inline FrequencyTable tableOfCounts(int rows, const std::vector<int>& counts)
{
    FrequencyTable table;
    const auto size = static_cast<std::int64_t>(counts.size());
    if (rows < 1 || rows > 10 || size % rows != 0 || size / rows > 10)
        return table;
    table.nr = rows;
    table.nc = size / rows;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            const int count = counts[static_cast<std::size_t>((r - 1) * table.nc + c - 1)];
            table.data[r][c] = count;
            table.row[r] += count;
            table.col[c] += count;
        }
    }
    return table;
}
