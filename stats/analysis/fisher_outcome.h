#pragma once

#include "stats/fisher/fisher_exact.h"

#include <optional>
#include <string_view>
#include <variant>

// Where Fisher's exact test stands when the report is written: the report
// can be shown before the test ends and again when it has.

struct FisherNotComputed {
    std::string_view why;  // said in the readable report; empty: not asked for
};

// The test not computed, saying why, for a table the test does not take;
// nothing for one it takes.
std::optional<FisherNotComputed> fisherNotTaken(const FrequencyTable& table);

struct FisherInProgress {
    double share = 0.0;  // of the work done, 0 to 1
};

using FisherOutcome = std::variant<FisherNotComputed, FisherInProgress, FisherResult>;
