/*
 * Checks a frequency table's block of counts and builds the zero-based table the test runs on,
 * without rows and columns whose total is zero; tables the large-table code takes are left to it.
 */
#include "stats/fisher/detail/fisher_table.h"

#include "stats/fisher/detail/fisher_large_table.h"

#include <algorithm>

bool fisherTakesCounts(const FrequencyTable& table)
{
    // The shape is checked first, so the loop below reads data only within 1..nr x 1..nc.
    if (table.outOfRange || table.nr < 1 || table.nc < 1 || !withinLargestTable(table))
        return false;
    for (std::int64_t r = 1; r <= table.nr; ++r)
        for (std::int64_t c = 1; c <= table.nc; ++c)
            if (table.data[r][c] < 0 || table.data[r][c] > kLargestTableCount)
                return false;
    return true;
}

std::optional<FisherRefusal> fisherRefusal(const FrequencyTable& table)
{
    if (!fisherTakesCounts(table))
        return FisherRefusal::notATable;
    // A table whose counts are taken is refused here only when the large-table plan finds too many
    // tables.
    const std::optional<LargeFisherTable> large = largeFisherTableOf(table);
    if (large && largeTablePlan(*large).route == LargeTablePlan::Route::tooManyTables)
        return FisherRefusal::tooManyTables;
    return std::nullopt;
}

std::optional<FisherTable> fisherTableOf(const FrequencyTable& table)
{
    if (!fisherTakesCounts(table) || largeFisherTableOf(table))
        return std::nullopt;
    const std::int64_t nr = table.nr;
    const std::int64_t nc = table.nc;

    // Within kFisherLargestTotal every total fits an int.
    std::vector<int> rowTotal(static_cast<std::size_t>(nr) + 1, 0);
    std::vector<int> colTotal(static_cast<std::size_t>(nc) + 1, 0);
    for (std::int64_t r = 1; r <= nr; ++r) {
        for (std::int64_t c = 1; c <= nc; ++c) {
            const std::int64_t count = table.data[r][c];
            rowTotal[r] += static_cast<int>(count);
            colTotal[c] += static_cast<int>(count);
        }
    }

    FisherTable t;
    t.rowTotals.reserve(static_cast<std::size_t>(nr));
    t.colTotals.reserve(static_cast<std::size_t>(nc));
    t.cells.reserve(static_cast<std::size_t>(nr * nc));
    // Row totals 3, 0, 5 give rowTotals {3, 5} and rows 2.
    for (std::int64_t r = 1; r <= nr; ++r)
        if (rowTotal[r] > 0)
            t.rowTotals.push_back(rowTotal[r]);
    for (std::int64_t c = 1; c <= nc; ++c)
        if (colTotal[c] > 0)
            t.colTotals.push_back(colTotal[c]);
    t.rows = static_cast<int>(t.rowTotals.size());
    t.cols = static_cast<int>(t.colTotals.size());
    // Cells skip the same zero rows and columns, so cells stays rows x cols in row-major order.
    for (std::int64_t r = 1; r <= nr; ++r) {
        if (rowTotal[r] == 0)
            continue;
        for (std::int64_t c = 1; c <= nc; ++c)
            if (colTotal[c] > 0)
                t.cells.push_back(static_cast<int>(table.data[r][c]));
        // Zero rows add nothing, so total is the sum of all counts.
        t.total += rowTotal[r];
    }
    return t;
}
