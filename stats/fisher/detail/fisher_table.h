#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/fisher/fisher_exact.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// The counts Fisher's test works on: a table's rows and columns with a total
// above 0 (the others take no part in the test), with their totals; in ints
// within kFisherLargestTotal cases, in 64 bits beyond (fisher_large_table.h).
template <class Count> struct FisherCounts {
    int rows = 0;
    int cols = 0;
    std::vector<Count> cells;  // row-major, rows x cols
    std::vector<Count> rowTotals;
    std::vector<Count> colTotals;
    std::int64_t total = 0;

    Count cell(int r, int c) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
    // The largest count a cell can hold under these totals.
    Count largestCell() const
    {
        Count largest = 0;
        for (const Count r : rowTotals)
            for (const Count c : colTotals)
                largest = std::max(largest, std::min(r, c));
        return largest;
    }
    FisherCounts transposed() const
    {
        FisherCounts t;
        t.rows = cols;
        t.cols = rows;
        t.rowTotals = colTotals;
        t.colTotals = rowTotals;
        t.total = total;
        t.cells.resize(cells.size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                t.cells[static_cast<std::size_t>(c * rows + r)] = cell(r, c);
        return t;
    }
};
using FisherTable = FisherCounts<int>;

// Whether the test takes the counts of the block 1..nr x 1..nc of `table`:
// none when a dimension passes the largest table, a count is negative or
// beyond the largest count, or the table is marked out of range.
bool fisherTakesCounts(const FrequencyTable& table);

// The block 1..nr x 1..nc of `table`, totals recomputed from its counts;
// nothing when the test does not take its counts or it holds more than
// kFisherLargestTotal cases (fisher_large_table.h takes those).
std::optional<FisherTable> fisherTableOf(const FrequencyTable& table);
