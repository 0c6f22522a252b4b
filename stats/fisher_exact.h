#pragma once

#include "stats/frequency_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// Fisher's exact test of independence for an r x c table, two-sided: the sum
// of the probabilities, under fixed margins, of every table whose probability
// is at most the observed table's times (1 + 1e-7).
//
// Exact wherever the enumeration fits within `exactWorkLimit`; otherwise a
// Monte Carlo estimate over `monteCarloTables` random tables with the same
// margins (Patefield, Applied Statistics AS 159, 1981), seeded, with a 99%
// Clopper-Pearson interval. For a given seed the estimate does not depend on
// the number of threads.

enum class FisherMethod { exact, monteCarlo };

struct FisherResult {
    double p = 0.0;
    FisherMethod method = FisherMethod::exact;
    double pLow = 0.0;            // 99% interval, Monte Carlo only
    double pHigh = 0.0;
    std::uint64_t tables = 0;     // random tables drawn, Monte Carlo only
};

struct FisherOptions {
    std::uint64_t seed = 20261213;
    std::uint64_t monteCarloTables = 1'000'000;
    // Units of work the exact enumeration may spend before it gives way to
    // Monte Carlo; a count, not a time, so the choice is the same on every
    // machine.
    std::uint64_t exactWorkLimit = 20'000'000;
    unsigned threads = 0;  // 0: one per hardware thread
    // Called now and then with the share of the work done, from 0 to 1,
    // from any of the working threads.
    std::function<void(double)> progress;
    // When set and raised, the test stops as soon as it can and gives nothing.
    const std::atomic<bool>* cancelled = nullptr;
};

// The test for the block 1..nr x 1..nc of a ready table with no row or column
// total of 0; nothing when cancelled.
std::optional<FisherResult> fisherExactTest(const FrequencyTable& table, const FisherOptions& options = {});
