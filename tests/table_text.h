#pragma once

// Tables as the engine tests (and the benchmarks) write them: a grid of cell
// texts as "10,20;30,40", the analysis of the table it builds to, and a table
// from its counts. Standard library and engine only, so that the benchmarks
// can use it without Qt.

#include "stats/analysis/analysis.h"
#include "stats/calculation/frequency_table.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A grid written row by row: rows separated by ';', cells by ','; an empty
// field is an empty cell, and every cell not written is empty too.
// "10,20;30,40" is a 2 x 2 table in the top-left corner.
inline CellTexts cellTexts(std::string_view rows)
{
    CellTexts cells;
    std::size_t r = 1;
    std::size_t c = 1;
    std::string text;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const char ch = i < rows.size() ? rows[i] : ';';
        if (ch == ',' || ch == ';') {
            cells[r][c] = text;
            text.clear();
            if (ch == ',') {
                ++c;
            } else {
                ++r;
                c = 1;
            }
        } else {
            text += ch;
        }
    }
    return cells;
}

// The table a grid builds to, and what the build gave (its total).
struct ReadyTable {
    FrequencyTable table;
    BuildResult build;
};

// A grid that is a test's fixture: one that builds to no ready table ends
// the test, as a mistake in the test itself.
inline ReadyTable readyTable(std::string_view grid)
{
    ReadyTable ready;
    ready.build = buildTable(cellTexts(grid), ready.table);
    if (ready.build.outcome != TableOutcome::tableReady) {
        std::fprintf(stderr, "fixture %.*s is not a ready table\n", static_cast<int>(grid.size()), grid.data());
        std::abort();
    }
    return ready;
}

// The full analysis of the table a grid builds to.
inline Analysis analysisOf(std::string_view grid)
{
    return analyseTable(readyTable(grid).table);
}

// Counts written "3,1,1,3", as the reference files give them row by row.
inline std::vector<int> countsOf(std::string_view text)
{
    std::vector<int> counts;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        int count = 0;
        std::from_chars(text.data() + start, text.data() + end, count);
        counts.push_back(count);
        start = end + 1;
    }
    return counts;
}

// A table of `rows` rows from its counts given row by row, with its totals;
// the empty table (no rows) when the counts do not fill rows of one length
// or exceed the grid.
inline FrequencyTable tableOfCounts(int rows, const std::vector<int>& counts)
{
    FrequencyTable table;
    const auto size = static_cast<std::int64_t>(counts.size());
    if (rows < 1 || rows > kGridRows || size % rows != 0 || size / rows > kGridColumns)
        return table;
    table.nr = rows;
    table.nc = size / rows;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            const int count = counts[static_cast<std::size_t>((r - 1) * table.nc + c - 1)];
            table.data[r][c] = count;
            table.row[r] += count;
            table.col[c] += count;
        }
    }
    return table;
}
