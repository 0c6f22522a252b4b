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
