#pragma once

#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>
#include <functional>
#include <optional>

// The tables between two asks whether a run has enough. Changing it, or the
// parts below, changes every Monte Carlo result of a seed.
inline constexpr std::uint64_t kMonteCarloBlock = 1 << 14;

struct MonteCarloRun {
    std::uint64_t tables = 0;  // the most drawn
    std::uint64_t seed = 0;
    unsigned threads = 0;  // 0: one per hardware thread
    // Asked after each block of kMonteCarloBlock tables, in order, with the
    // tables counted and drawn so far; true ends the run there. Not set: all
    // `tables` are drawn.
    std::function<bool(std::uint64_t counted, std::uint64_t drawn)> enough;
    // For progress only: the tables the run is likely to draw in all, given
    // those counted and drawn so far. Not set: `tables`.
    std::function<std::uint64_t(std::uint64_t counted, std::uint64_t drawn)> likelyTables;
};

struct MonteCarloCount {
    std::uint64_t counted = 0;  // at most as probable as the observed table
    std::uint64_t drawn = 0;
};

// How many of up to `run.tables` random tables with the margins of `table`
// (Patefield's algorithm) count towards the p by `criterion`; nothing when
// cancelled. The tables come in fixed parts, each drawn from its own random
// stream (seed, part index) by whichever thread takes it, so that every
// thread helps from the first block on; the counts of the parts are added in
// order, and the run stops at the first block's end after which it has
// enough, so the answer does not depend on the threads.
std::optional<MonteCarloCount> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                           const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                           FisherProgress& progress);
