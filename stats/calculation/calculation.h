#pragma once

#include "stats/analysis/analysis.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/result_lines.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Everything one press of Calculate computes from the grid's texts: the
// message of a failed build, or the table's extent, its analysis, the notice
// before the results and the four result lines.
struct Calculation {
    TableOutcome outcome = TableOutcome::tableTooSmall;
    std::string message;    // why the build failed; empty when ready
    std::int64_t rows = 0;  // the table's extent, when ready
    std::int64_t columns = 0;
    // When ready: the table and every figure of it, the result lines'
    // statistics among them, built once and shared with whoever shows it.
    std::shared_ptr<const Analysis> analysis;
    // When ready: why the statistics are undefined (a row or column without
    // counts, ...), or else the Warning or Caution about small expected
    // frequencies, or nothing.
    std::optional<std::string> notice;
    ResultLines lines;
    // When ready: the counts, tab-separated a row a line, an empty line and
    // the result lines (kappa for square tables only), each line ended by
    // '\n': what Copy Results puts on the clipboard.
    std::string resultsText;

    bool ready() const { return outcome == TableOutcome::tableReady; }
};

// Rebuilds `table` from the cell texts, then computes and words its results.
Calculation calculate(const CellTexts& cellText, FrequencyTable& table);
