/*
 * Finds the first reason, in a fixed order of checks, that chi-square cannot be computed for a
 * frequency table, and words that reason as a sentence telling the user what to change. Rows and
 * columns are counted from 1 in both the reason and the sentence.
 */
#include "stats/undefined_reason.h"

// Checks run in this order: counts out of range, then the first negative count, then no positive
// count at all, then the first row whose total is 0, then the first column whose total is 0. A
// default UndefinedReason means the table is usable.
UndefinedReason undefinedReason(const FrequencyTable& table)
{
    if (table.outOfRange)
        return {UndefinedCause::countsOutOfRange, 0, 0};
    // Totals can be 0 with counts in them when some are negative, so those
    // come first.
    bool anyCount = false;
    // Scanning row by row reports the lowest row first and, within it, the lowest column;
    // "5,-5;1,1" gives row 1, column 2 even though that row totals 0.
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            if (table.data[r][c] < 0)
                return {UndefinedCause::negativeCount, r, c};
            anyCount = anyCount || table.data[r][c] > 0;
        }
    }
    if (!anyCount)
        return {UndefinedCause::noCounts, 0, 0};
    // Rows are checked before columns, so a table with both an empty row 2 and an empty column 2
    // is reported by its row.
    for (std::int64_t r = 1; r <= table.nr; ++r)
        if (table.row[r] == 0)
            return {UndefinedCause::emptyRow, r, 0};
    for (std::int64_t c = 1; c <= table.nc; ++c)
        if (table.col[c] == 0)
            return {UndefinedCause::emptyColumn, 0, c};
    return {};
}

// Each cause has its own sentence, carrying the row or column where there is one; none gives
// nullopt.
std::optional<std::string> undefinedSentence(const UndefinedReason& reason)
{
    switch (reason.cause) {
    case UndefinedCause::none:
        break;
    case UndefinedCause::countsOutOfRange:
        return "The counts are too large, so chi-square is undefined. Use counts of 0 to 9999.";
    case UndefinedCause::negativeCount:
        return "Row " + std::to_string(reason.row) + ", column " + std::to_string(reason.column)
            + " holds a negative count, so chi-square is undefined. Use counts of 0 to 9999.";
    case UndefinedCause::noCounts:
        return "The table has no counts, so chi-square is undefined. Fill in the table.";
    case UndefinedCause::emptyRow:
        return "Row " + std::to_string(reason.row)
            + " has no counts, so chi-square is undefined. Fill in or remove that row.";
    case UndefinedCause::emptyColumn:
        return "Column " + std::to_string(reason.column)
            + " has no counts, so chi-square is undefined. Fill in or remove that column.";
    }
    return std::nullopt;
}
