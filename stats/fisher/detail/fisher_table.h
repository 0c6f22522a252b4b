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

// Whether the test takes the counts of the block 1..nr x 1..nc of `table`:
// none when a dimension passes the largest table, a count is negative or
// beyond the largest count, or the table is marked out of range.
bool fisherTakesCounts(const FrequencyTable& table);

// The block 1..nr x 1..nc of `table`, totals recomputed from its counts;
// nothing when the test does not take its counts or it holds more than
// kFisherLargestTotal cases (fisher_large_table.h takes those).
std::optional<FisherTable> fisherTableOf(const FrequencyTable& table);
