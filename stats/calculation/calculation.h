#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/calculation/result_lines.h"
#include "stats/calculation/statistics.h"

#include <cstdint>
#include <optional>
#include <string>

// Everything one press of Calculate computes from the grid's texts: the
// message of a failed build, or the table's extent, the notice before the
// results, the four result lines and the statistics behind them.
struct Calculation {
    TableOutcome outcome = TableOutcome::tableTooSmall;
    std::string message;                // why the build failed; empty when ready
    std::int64_t rows = 0;              // the table's extent, when ready
    std::int64_t columns = 0;
    FrequencyTable table;               // the counts and totals, when ready
    // When ready: why the statistics are undefined (a row or column without
    // counts, ...), or else the Warning or Caution about small expected
    // frequencies, or nothing.
    std::optional<std::string> notice;
    ResultLines lines;
    TestResult statistics;
    // When ready: the counts, tab-separated a row a line, an empty line and
    // the result lines (kappa for square tables only), each line ended by
    // '\n': what Copy Results puts on the clipboard.
    std::string resultsText;

    bool ready() const { return outcome == TableOutcome::tableReady; }
};

// Rebuilds `table` from the cell texts, then computes and words its results.
Calculation calculate(const CellTexts& cellText, FrequencyTable& table);
