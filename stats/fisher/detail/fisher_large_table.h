#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/fisher/detail/fisher_table.h"

#include <cstdint>
#include <optional>
#include <vector>

// A table of more than kFisherLargestTotal cases, whose totals pass an int:
// its rows and columns with a total above 0, in 64 bits. Neither the network
// nor the sampler takes it; the exact p comes straight from the few tables
// with its margins, where they are few.
using LargeFisherTable = FisherCounts<std::int64_t>;

// The block 1..nr x 1..nc of `table` when it holds more than
// kFisherLargestTotal cases and is a table the test takes; nothing otherwise.
std::optional<LargeFisherTable> largeFisherTableOf(const FrequencyTable& table);

// How the exact p of a large table is found: it is the only table with its
// margins (a single row or column), a 2 x 2, or one of few tables, listed
// with `table` oriented so that its rows other than the largest hold few
// cases; or the tables with its margins are too many.
struct LargeTablePlan {
    enum class Route { onlyTable, twoByTwo, fewTables, tooManyTables };
    Route route = Route::tooManyTables;
    LargeFisherTable table;
};
LargeTablePlan largeTablePlan(const LargeFisherTable& table);
