#pragma once

#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>
#include <optional>

#include <functional>

struct MonteCarloRun {
    std::uint64_t tables = 0;  // the most drawn
    std::uint64_t seed = 0;
    unsigned threads = 0;  // 0: one per hardware thread
    // Asked after each block, in block order, with the tables counted and
    // drawn so far; true ends the run there. Not set: all `tables` are drawn.
    std::function<bool(std::uint64_t counted, std::uint64_t drawn)> enough;
};

struct MonteCarloCount {
    std::uint64_t counted = 0;  // at most as probable as the observed table
    std::uint64_t drawn = 0;
};

// How many of up to `run.tables` random tables with the margins of `table`
// (Patefield's algorithm) count towards the p by `criterion`; nothing when
// cancelled. The tables come in fixed blocks, each drawn from its own random
// stream (seed, block index) by whichever thread takes it, and the counts of
// the blocks are added in block order, stopping at the first block after
// which the run has enough, so the answer does not depend on the threads.
std::optional<MonteCarloCount> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                         const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                         FisherProgress& progress);
