#pragma once

#include "stats/calculation/frequency_table.h"

#include <string>

// The square tables the calculation and report benchmarks time (and
// bench/report_timing.R builds for R): counts 20 to 32 varying from cell to
// cell with no strong association, as typed tables usually are, so that
// chi-square stays moderate and the tail series is short (the long series
// has a benchmark of its own).
inline CellTexts squareTableCells(int size)
{
    CellTexts cells;
    for (int r = 1; r <= size; ++r)
        for (int c = 1; c <= size; ++c)
            cells[r][c] = std::to_string(20 + (r * 37 + c * 11) % 13);
    return cells;
}

// The same grid with a strong association: 60 more on the diagonal, so that
// chi-square is in the hundreds to thousands (92 for 2 x 2, 737 for 5 x 5,
// 2,521 for 10 x 10), where Cramer's V's interval and the tails search
// further than on the tables above.
inline CellTexts strongTableCells(int size)
{
    CellTexts cells;
    for (int r = 1; r <= size; ++r)
        for (int c = 1; c <= size; ++c)
            cells[r][c] = std::to_string(2 + (r * 37 + c * 11) % 13 + (r == c ? 60 : 0));
    return cells;
}
