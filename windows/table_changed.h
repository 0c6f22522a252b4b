#pragma once

#include "stats/calculation/calculation.h"
#include "stats/calculation/table_labels.h"

#include <optional>

// The message the main window publishes through the application after every
// Calculate and every Clear, for any window that follows its table.
struct TableChanged {
    // The whole outcome of the Calculate, a failed one included; nothing
    // after Clear.
    std::optional<Calculation> calculation;
    // The names of the calculated table's rows and columns, from the
    // labelled block pasted into the grid, as long as the table is that
    // block with its counts unchanged; empty otherwise.
    TableLabels labels;

    // The calculation of a table, or nothing: after Clear and after a
    // Calculate that failed.
    const Calculation* calculated() const { return calculation && calculation->ready() ? &*calculation : nullptr; }
};
