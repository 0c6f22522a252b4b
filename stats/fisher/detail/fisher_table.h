#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/fisher/fisher_exact.h"

#include <cstdint>
#include <optional>
#include <vector>

// The counts Fisher's test works on: a table's rows and columns with a total
// above 0 (the others take no part in the test), with their totals.
struct FisherTable {
    int rows = 0;
    int cols = 0;
    std::vector<int> cells;  // row-major, rows x cols
    std::vector<int> rowTotals;
    std::vector<int> colTotals;
    std::int64_t total = 0;

    int cell(int r, int c) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
    // The largest count a cell can hold under these totals.
    int largestCell() const;
    FisherTable transposed() const;
};

// The block 1..nr x 1..nc of `table`, totals recomputed from its counts;
// nothing when the test does not take it (a dimension beyond the largest
// table, a negative count, more than kFisherLargestTotal cases, a table
// marked out of range).
std::optional<FisherTable> fisherTableOf(const FrequencyTable& table);
