#pragma once

#include "stats/fisher/fisher_exact.h"

#include <string_view>
#include <variant>

// Where Fisher's exact test stands when the report is written: the report
// can be shown before the test ends and again when it has.

struct FisherNotComputed {
    std::string_view why;  // said in the readable report; empty: not asked for
};

// Why the test is not computed for a table it does not take.
static_assert(kFisherLargestTotal == 1'000'000, "the sentence names the limit");
inline constexpr std::string_view kFisherTooManyCases
    = "more than 1,000,000 cases, where chi-square's approximation is close";

struct FisherInProgress {
    double share = 0.0;  // of the work done, 0 to 1
};

using FisherOutcome = std::variant<FisherNotComputed, FisherInProgress, FisherResult>;
