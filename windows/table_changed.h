#pragma once

#include "stats/calculation/calculation.h"

#include <optional>

// The message the main window publishes through the application after every
// Calculate and every Clear, for any window that follows its table.
struct TableChanged {
    // The whole outcome of the Calculate, a failed one included; nothing
    // after Clear.
    std::optional<Calculation> calculation;

    // The calculation of a table, or nothing: after Clear and after a
    // Calculate that failed.
    const Calculation* calculated() const { return calculation && calculation->ready() ? &*calculation : nullptr; }
};
