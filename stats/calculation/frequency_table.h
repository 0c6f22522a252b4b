#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The observed frequencies of a contingency table the size of the grid at
// most. Index 0 of every array is never used; the first index of `data` is
// the row.
struct FrequencyTable {
    std::array<std::array<std::int64_t, kGridColumns + 1>, kGridRows + 1> data{};
    std::array<std::int64_t, kGridRows + 1> row{};
    std::array<std::int64_t, kGridColumns + 1> col{};
    std::int64_t nr = 0;
    std::int64_t nc = 0;
    // A count or a total left the 64-bit range (only pasted texts such as
    // "9e99" can do that); the statistics of such a table are undefined.
    bool outOfRange = false;

    // Back to the start state: no rows, no columns, every element zero.
    void clear();
};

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
