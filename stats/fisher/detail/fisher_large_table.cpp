/*
 * Turns a frequency table into its large form, then picks how its exact p is found.
 * largeFisherTableOf sums rows and columns in 64 bits. It declines tables the test does not take,
 * or whose total is within kFisherLargestTotal. It drops rows and columns with a total of 0,
 * together with their cells. largeTablePlan settles the single-line and 2 x 2 shapes first, then
 * bounds the count of tables with the table both ways round.
 */
#include "stats/fisher/detail/fisher_large_table.h"

#include "stats/fisher/detail/fisher_few_tables.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/fisher_exact.h"

#include <algorithm>

std::optional<LargeFisherTable> largeFisherTableOf(const FrequencyTable& table)
{
    if (!fisherTakesCounts(table))
        return std::nullopt;
    // The data are read from index 1, as the loops here go, so slot 0 of each total stays 0.
    const std::int64_t nr = table.nr;
    const std::int64_t nc = table.nc;
    // At most 50 x 50 counts below 2^31: every total fits 64 bits.
    std::vector<std::int64_t> rowTotal(static_cast<std::size_t>(nr) + 1, 0);
    std::vector<std::int64_t> colTotal(static_cast<std::size_t>(nc) + 1, 0);
    std::int64_t total = 0;
    for (std::int64_t r = 1; r <= nr; ++r) {
        for (std::int64_t c = 1; c <= nc; ++c) {
            rowTotal[static_cast<std::size_t>(r)] += table.data[r][c];
            colTotal[static_cast<std::size_t>(c)] += table.data[r][c];
        }
        total += rowTotal[static_cast<std::size_t>(r)];
    }
    if (total <= kFisherLargestTotal)
        return std::nullopt;

    LargeFisherTable t;
    t.total = total;
    for (std::int64_t r = 1; r <= nr; ++r)
        if (rowTotal[static_cast<std::size_t>(r)] > 0)
            t.rowTotals.push_back(rowTotal[static_cast<std::size_t>(r)]);
    for (std::int64_t c = 1; c <= nc; ++c)
        if (colTotal[static_cast<std::size_t>(c)] > 0)
            t.colTotals.push_back(colTotal[static_cast<std::size_t>(c)]);
    t.rows = static_cast<int>(t.rowTotals.size());
    t.cols = static_cast<int>(t.colTotals.size());
    // Cells go in row order and are kept only where both totals are above 0, so they line up with
    // rowTotals and colTotals.
    for (std::int64_t r = 1; r <= nr; ++r)
        for (std::int64_t c = 1; c <= nc; ++c)
            if (rowTotal[static_cast<std::size_t>(r)] > 0 && colTotal[static_cast<std::size_t>(c)] > 0)
                t.cells.push_back(table.data[r][c]);
    return t;
}

LargeTablePlan largeTablePlan(const LargeFisherTable& table)
{
    using Route = LargeTablePlan::Route;
    if (table.rows < 2 || table.cols < 2)
        return {Route::onlyTable, table};
    if (table.rows == 2 && table.cols == 2)
        return {Route::twoByTwo, table};
    LargeFisherTable transposed = table.transposed();
    const std::uint64_t byRows = fewTablesBound(table);
    const std::uint64_t byColumns = fewTablesBound(transposed);
    // The table is given up only when neither orientation fits the enumeration. On a tie it keeps
    // its own orientation.
    if (std::min(byRows, byColumns) > kFisherLargestEnumeration)
        return {Route::tooManyTables, table};
    return byRows <= byColumns ? LargeTablePlan{Route::fewTables, table}
                               : LargeTablePlan{Route::fewTables, std::move(transposed)};
}
