#pragma once

#include <array>
#include <cstdint>
#include <string>

// The observed frequencies of a contingency table of up to 10 x 10 cells.
// Index 0 of every array is never used; the first index of `data` is the row.
struct FrequencyTable {
    std::array<std::array<std::int64_t, 11>, 11> data{};
    std::array<std::int64_t, 11> row{};
    std::array<std::int64_t, 11> col{};
    std::int64_t nr = 0;
    std::int64_t nc = 0;
    // A count or a total left the 64-bit range (only pasted texts such as
    // "9e99" can do that); the statistics of such a table are undefined.
    bool outOfRange = false;
    // buildTable found the table ready: it holds a calculated table.
    bool ready = false;

    // Back to the start state: no rows, no columns, every element zero.
    void clear();
};

// The sum of the row totals, held at the largest 64-bit value where it
// would leave that range, which sets `overflow`.
std::int64_t grandTotal(const FrequencyTable& table, bool& overflow);

// cellText[r][c] is the text of the grid cell in row r, column c, for r and c
// from 1 to 10; index 0 stays empty.
using CellTexts = std::array<std::array<std::string, 11>, 11>;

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
