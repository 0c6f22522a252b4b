#pragma once

#include "stats/numeric/matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The grid the counts are typed into: its rows and columns, and the largest
// count a cell holds. Every limit of a table the engine takes follows from
// these.
inline constexpr int kGridRows = 10;
inline constexpr int kGridColumns = 10;
inline constexpr std::int64_t kLargestCount = 9999;

// The decimal digits of a count of up to `largest`: what a cell accepts.
constexpr int digitsOf(std::int64_t largest)
{
    int digits = 1;
    for (; largest >= 10; largest /= 10)
        ++digits;
    return digits;
}
inline constexpr int kCountDigits = digitsOf(kLargestCount);

// The largest table the engine analyses, and the largest count in it: what
// a table read from a file may hold, well beyond the grid. 50 columns keep
// every column comparison within the 52 letters a-z, A-Z.
inline constexpr int kLargestTableRows = 50;
inline constexpr int kLargestTableColumns = 50;
inline constexpr std::int64_t kLargestTableCount = 2'147'483'647;

// The observed frequencies of a contingency table, with room for the grid
// unless made for a larger one. Index 0 of every array is never used; the
// first index of `data` is the row.
struct FrequencyTable {
    FrequencyTable() : FrequencyTable(kGridRows, kGridColumns) {}
    // Room for `rows` x `columns` counts.
    FrequencyTable(std::int64_t rows, std::int64_t columns);

    Matrix<std::int64_t> data;
    std::vector<std::int64_t> row;
    std::vector<std::int64_t> col;
    std::int64_t nr = 0;
    std::int64_t nc = 0;
    // A count or a total left the 64-bit range; the statistics of such a
    // table are undefined. No table of the program's can: a cell takes
    // kCountDigits digits and a table file counts up to kLargestTableCount.
    // Only cell texts from elsewhere (the fuzz targets, tests) such as
    // "9e99" reach it.
    bool outOfRange = false;

    std::int64_t rowsRoom() const { return static_cast<std::int64_t>(row.size()) - 1; }
    std::int64_t columnsRoom() const { return static_cast<std::int64_t>(col.size()) - 1; }

    // Back to the start state: no rows, no columns, every element zero.
    void clear();
};

// The block 1..nr x 1..nc lies within the table's room and the largest
// table the engine analyses.
inline bool withinLargestTable(const FrequencyTable& table)
{
    return table.nr <= std::min<std::int64_t>(kLargestTableRows, table.rowsRoom())
        && table.nc <= std::min<std::int64_t>(kLargestTableColumns, table.columnsRoom());
}

// A matrix of values indexed [row][column] from 1 as the block 1..nr x
// 1..nc of `table` is: a figure or a working value for each of its cells.
template <typename T> Matrix<T> cellMatrix(const FrequencyTable& table)
{
    return Matrix<T>(static_cast<std::size_t>(std::max<std::int64_t>(table.nr, 0)) + 1,
                     static_cast<std::size_t>(std::max<std::int64_t>(table.nc, 0)) + 1);
}

// The sum of the row totals, held at the largest 64-bit value where it
// would leave that range, which sets `overflow`.
std::int64_t grandTotal(const FrequencyTable& table, bool& overflow);

// cellText[r][c] is the text of the grid cell in row r, column c, both
// counted from 1; index 0 stays empty.
using CellTexts = std::array<std::array<std::string, kGridColumns + 1>, kGridRows + 1>;

enum class TableOutcome { tableReady, tableTooSmall, tableMissingData };

struct BuildResult {
    TableOutcome outcome = TableOutcome::tableTooSmall;
    std::int64_t total = 0;       // grand total, with tableReady
    std::int64_t missingRow = 0;  // highest row with an empty cell, with tableMissingData
};

// Clears `table`, finds the block in use from the first row and the first
// column, checks it for at least 2 x 2 and for empty cells, and fills the
// counts and their totals. A failed build leaves every count and total zero.
BuildResult buildTable(const CellTexts& cellText, FrequencyTable& table);
