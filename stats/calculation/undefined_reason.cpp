/*
 * Finds why a table's statistics would be undefined and words that cause as a sentence.
 * undefinedReason checks in a fixed order: shape, total too large, negative count, no counts,
 * empty row, then empty column. It returns the first cause it finds, with its row and column.
 * Negative counts come before the zero checks, since they can cancel to zero totals.
 * undefinedSentence maps each cause to the message the report shows.
 */
#include "stats/calculation/undefined_reason.h"

#include "stats/numeric/checked_int.h"

#include <cmath>

namespace {

// Built at static initialisation from kLargestTableCount and appended to the two sentences about
// count values.
const std::string kCountsToUse = " Use counts of 0 to " + std::to_string(kLargestTableCount) + ".";

// A grand total beyond kLargestExactInteger would not be exact as a double.
bool totalsTooLarge(const FrequencyTable& table)
{
    // Starts from outOfRange, so a table whose counts already overflowed reports too large even
    // when the saturated sum would pass.
    bool overflow = table.outOfRange;
    return grandTotal(table, overflow) > kLargestExactInteger || overflow;
}

}  // namespace

UndefinedReason undefinedReason(const FrequencyTable& table)
{
    // Shape comes first, since the loops below index up to nr and nc.
    if (table.nr < 2 || table.nc < 2 || !withinLargestTable(table))
        return {UndefinedCause::badShape, 0, 0};
    if (totalsTooLarge(table))
        return {UndefinedCause::countsOutOfRange, 0, 0};
    // Totals can be 0 with counts in them when some are negative, so those
    // come first.
    bool anyCount = false;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            // Scans rows outer and columns inner, so the first negative count in reading order is
            // the one reported.
            if (table.data[r][c] < 0)
                return {UndefinedCause::negativeCount, r, c};
            anyCount = anyCount || table.data[r][c] > 0;
        }
    }
    if (!anyCount)
        return {UndefinedCause::noCounts, 0, 0};
    // Rows are checked before columns: a table with both an empty row 2 and an empty column 3
    // reports row 2.
    for (std::int64_t r = 1; r <= table.nr; ++r)
        if (table.row[r] == 0)
            return {UndefinedCause::emptyRow, r, 0};
    for (std::int64_t c = 1; c <= table.nc; ++c)
        if (table.col[c] == 0)
            return {UndefinedCause::emptyColumn, 0, c};
    return {};
}

std::optional<std::string> undefinedSentence(const UndefinedReason& reason)
{
    switch (reason.cause) {
    case UndefinedCause::none:
        break;
    case UndefinedCause::badShape:
        return "The table must have 2 to " + std::to_string(kLargestTableRows) + " rows and 2 to "
            + std::to_string(kLargestTableColumns) + " columns.";
    case UndefinedCause::countsOutOfRange:
        return "The counts are too large, so chi-square is undefined." + kCountsToUse;
    case UndefinedCause::negativeCount:
        return "Row " + std::to_string(reason.row) + ", column " + std::to_string(reason.column)
            + " holds a negative count, so chi-square is undefined." + kCountsToUse;
    case UndefinedCause::noCounts:
        return "The table has no counts, so chi-square is undefined. Fill in the table.";
    case UndefinedCause::emptyRow:
        return "Row " + std::to_string(reason.row)
            + " has no counts, so chi-square is undefined. Fill in or remove that row.";
    case UndefinedCause::emptyColumn:
        return "Column " + std::to_string(reason.column)
            + " has no counts, so chi-square is undefined. Fill in or remove that column.";
    }
    // The none cause gives no sentence.
    return std::nullopt;
}
