/*
 * Builds the observed-frequency table from the grid's cell texts and sums its totals. buildTable
 * first clears the table. It takes the extent from column 1 and row 1 and rejects a block smaller
 * than 2 x 2 or with an empty cell. It parses each text with parseLeadingNumber and fills row and
 * column totals. Every conversion and saturating addition reports into one overflow flag, which
 * becomes outOfRange.
 */
#include "stats/calculation/frequency_table.h"

#include "stats/calculation/conversions.h"
#include "stats/numeric/checked_int.h"

#include <algorithm>
#include <cmath>

std::int64_t grandTotal(const FrequencyTable& table, bool& overflow)
{
    std::int64_t total = 0;
    for (std::int64_t r = 1; r <= table.nr; ++r)
        total = saturatingAdd(total, table.row[r], overflow);
    return total;
}

// Each dimension gets one more slot than asked for, so indices 1..n are usable. A negative size is
// clamped to 0 and leaves only index 0.
FrequencyTable::FrequencyTable(std::int64_t rows, std::int64_t columns)
    : data(static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)) + 1,
           static_cast<std::size_t>(std::max<std::int64_t>(columns, 0)) + 1),
      row(data.rows(), 0), col(data.columns(), 0)
{}

void FrequencyTable::clear()
{
    nr = 0;
    nc = 0;
    std::fill(row.begin(), row.end(), 0);
    std::fill(col.begin(), col.end(), 0);
    data.fill(0);
    outOfRange = false;
}

BuildResult buildTable(const CellTexts& cellText, FrequencyTable& table)
{
    table.clear();

    // Any character counts as content, a blank included.
    for (std::int64_t r = 1; r <= kGridRows; ++r)
        if (!cellText[r][1].empty())
            table.nr = r;
    // The extent is the last nonempty cell of row 1 (and, above, of column 1), so gaps inside the
    // block are allowed here and caught as missing data below.
    for (std::int64_t c = 1; c <= kGridColumns; ++c)
        if (!cellText[1][c].empty())
            table.nc = c;
    if (table.nr < 2 || table.nc < 2)
        return {TableOutcome::tableTooSmall, 0, 0};

    // Later empty cells overwrite missingRow, so it ends as the highest row that has an empty
    // cell.
    std::int64_t filled = 0;
    std::int64_t missingRow = 0;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            if (!cellText[r][c].empty())
                ++filled;
            else
                missingRow = r;
        }
    }
    // The function returns before any count is written, so the cleared table stays all zeros.
    if (filled != table.nr * table.nc)
        return {TableOutcome::tableMissingData, 0, missingRow};

    // truncateToInt64 and saturatingAdd all report through this one flag.
    bool overflow = false;
    std::int64_t total = 0;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            table.data[r][c] = truncateToInt64(parseLeadingNumber(cellText[r][c]), overflow);
            total = saturatingAdd(total, table.data[r][c], overflow);
        }
    }
    for (std::int64_t r = 1; r <= table.nr; ++r)
        for (std::int64_t c = 1; c <= table.nc; ++c)
            table.row[r] = saturatingAdd(table.row[r], table.data[r][c], overflow);
    for (std::int64_t c = 1; c <= table.nc; ++c)
        for (std::int64_t r = 1; r <= table.nr; ++r)
            table.col[c] = saturatingAdd(table.col[c], table.data[r][c], overflow);
    // The total is summed from the cells, while row and column totals are summed in their own
    // passes. A saturation in any of these marks the table.
    table.outOfRange = overflow;

    return {TableOutcome::tableReady, total, 0};
}
