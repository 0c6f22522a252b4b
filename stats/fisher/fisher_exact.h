#pragma once

#include "stats/calculation/frequency_table.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Fisher's exact test of independence for an r x c table, two-sided: the sum
// of the probabilities, under fixed margins, of every table whose probability
// is at most the observed table's times (1 + 1e-7), as R's fisher.test has it.
//
// Exact wherever the enumeration fits within its limits of work and memory:
// a 2 x 2 table straight from the hypergeometric distribution, any other by
// the network algorithm (Mehta and Patel 1983), its first and last columns
// met in the middle. Exact p agrees with R's to about 1e-11 relative. Otherwise a Monte
// Carlo estimate from random tables with the same margins (Patefield, Applied Statistics AS 159, 1981):
// with X of the B tables at most as probable as the observed one, the
// estimate is (1 + X) / (B + 1), the estimator of R's simulate.p.value, which
// never gives 0; the 99% interval is Clopper-Pearson's for X / B. The tables
// come in fixed parts of 2,048, each with a random stream of its own derived
// from the seed and the part's index, whatever thread draws it, so for a
// given seed the estimate does not depend on the number of threads.

enum class FisherMethod { exact, monteCarlo };
// Why p is a Monte Carlo estimate: asked for, or the exact enumeration gave
// way at its work limit, its memory limit or its time limit.
enum class FisherEstimateReason { chosen, workLimit, memoryLimit, timeLimit };

struct FisherResult {
    double p = 0.0;
    FisherMethod method = FisherMethod::exact;
    double pLow = 0.0;  // 99% interval, Monte Carlo only
    double pHigh = 0.0;
    std::uint64_t tables = 0;                                            // random tables drawn, Monte Carlo only
    FisherEstimateReason estimateReason = FisherEstimateReason::chosen;  // Monte Carlo only
    std::uint64_t asExtreme = 0;  // tables drawn at most as probable as the observed, Monte Carlo only
};

struct FisherOptions {
    std::uint64_t seed = 20261213;
    // The most random tables an estimate draws. Unless told to draw them
    // all, it stops at the end of the first block of 16,384 tables after
    // which 300 tables at least as extreme as the observed one have been
    // drawn (its p then read to about 15% at 99%), or its 99% interval lies
    // wholly below .001.
    std::uint64_t monteCarloTables = 1'000'000;
    bool monteCarloStopsWhenPrecise = true;
    // Units of work the exact enumeration may spend before it gives way to
    // Monte Carlo; a count, not a time, so the choice is the same on every
    // machine. A unit is one step of the search for columns at a node of the
    // network, one group of partial tables carried to the next column or
    // sixteen entries of a list joined; what a step leaves in memory costs more units,
    // so the default gives way within about a tenth of a second of one core:
    // beyond that an estimate that stops once precise answers sooner. An
    // enumeration whose work so far foresees the limit passed far over (by
    // its share done, by the step under way, or by the size of the lists its
    // last step joins) gives way earlier still. 0: Monte Carlo only.
    std::uint64_t exactWorkLimit = 2'000'000;
    // Bytes the exact enumeration may keep (the tables of bounds it sets up,
    // its nodes, edges and lists of costs, counted as it builds them, not
    // measured) before it gives way to Monte Carlo; like the work limit, the
    // same on every machine.
    std::uint64_t exactMemoryLimit = std::uint64_t{32} << 20;
    // When set, the exact enumeration also gives way to Monte Carlo once it
    // has run this long; unlike the work limit, the outcome then depends on
    // the machine and its load.
    std::optional<std::chrono::milliseconds> exactTimeLimit;
    unsigned threads = 0;  // Monte Carlo threads; 0: one per hardware thread
    // Called now and then with the share of the work done, from 0 to 1, never
    // falling, ending with 1; from any of the working threads, one at a time.
    // No lock of the test is held during a call, so a slow callback holds up
    // only the thread it runs on (the others skip their reports meanwhile).
    // While the exact enumeration may still give way it takes the first half
    // at most, moved by the share of its limits spent as much as by its own.
    std::function<void(double)> progress;
    // When set and raised, the test stops within milliseconds and gives nothing.
    const std::atomic<bool>* cancelled = nullptr;
};

// The most cases the network and the sampler take: both keep ln k! up to
// the grand total, in 64-bit fixed point. A larger table is taken only where
// its exact p is cheap: a 2 x 2 (the hypergeometric distribution summed from
// the mode outward, in milliseconds whatever its total), or a table whose
// margins allow at most kFisherLargestEnumeration tables (all its rows but
// the largest, or all its columns but the largest, hold few cases), each
// listed. Its p is then exact whatever the options ask: the sampler cannot
// take it. Any other goes without the test: with a small margin chi-square's
// approximation is not necessarily close, so the report says why.
inline constexpr std::int64_t kFisherLargestTotal = 1'000'000;
inline constexpr std::uint64_t kFisherLargestEnumeration = 1'000'000;
inline constexpr int kFisherExactRows = 10;

// Why the test does not take the block 1..nr x 1..nc of a table: more than
// kFisherLargestTotal cases and more tables with its margins than the
// enumeration lists, or no table it takes at all (a dimension beyond the
// largest table, a negative count or one beyond the largest count, a table
// out of range), which only a table whose statistics are undefined can be.
// Nothing when it takes it.
enum class FisherRefusal { tooManyTables, notATable };
std::optional<FisherRefusal> fisherRefusal(const FrequencyTable& table);

// The test for the block 1..nr x 1..nc of a ready table; rows and columns
// with a total of 0 take no part, and a single row or column gives p = 1.
// The enumeration takes tables whose smaller side has at most
// kFisherExactRows rows or columns with a count; a wider one is estimated.
// p is never 0, as no true p is: one below the smallest double is given as
// that double (4.9e-324). Nothing when cancelled, or when the test does not
// take the block (fisherRefusal says why).
std::optional<FisherResult> fisherExactTest(const FrequencyTable& table, const FisherOptions& options = {});
