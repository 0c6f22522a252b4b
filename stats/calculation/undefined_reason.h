#pragma once

#include "stats/calculation/frequency_table.h"

#include <cstdint>
#include <optional>
#include <string>

// Why the statistics of a table are undefined, if they are: the report, the
// command-line program and the result lines say it in the same sentence.

enum class UndefinedCause { none, badShape, countsOutOfRange, negativeCount, noCounts, emptyRow, emptyColumn };

struct UndefinedReason {
    UndefinedCause cause = UndefinedCause::none;
    std::int64_t row = 0;     // with negativeCount and emptyRow
    std::int64_t column = 0;  // with negativeCount and emptyColumn
};

// Checks the block 1..nr x 1..nc in this order: its shape (2 x 2 up to the
// grid, as a built table has), counts too large (beyond
// the 64-bit range, or a grand total above about 3 x 10^9, whose square
// leaves it), the first negative count (row by row), no counts at all, the
// first row with a total of 0, the first column with a total of 0.
UndefinedReason undefinedReason(const FrequencyTable& table);

// The sentence for a cause; nothing when the statistics are defined.
std::optional<std::string> undefinedSentence(const UndefinedReason& reason);
