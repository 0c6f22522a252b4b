#pragma once

#include "stats/fisher/fisher_exact.h"

#include <variant>

// Where Fisher's exact test stands when the report is written: the report
// can be shown before the test ends and again when it has.

struct FisherNotComputed {};

struct FisherInProgress {
    double share = 0.0;  // of the work done, 0 to 1
};

using FisherOutcome = std::variant<FisherNotComputed, FisherInProgress, FisherResult>;
