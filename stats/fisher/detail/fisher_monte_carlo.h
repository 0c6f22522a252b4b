#pragma once

#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>
#include <optional>

struct MonteCarloRun {
    std::uint64_t tables = 0;
    std::uint64_t seed = 0;
    unsigned threads = 0;  // 0: one per hardware thread
};

// How many of `run.tables` random tables with the margins of `table`
// (Patefield's algorithm) count towards the p by `criterion`; nothing when
// cancelled. The tables come in fixed blocks, each drawn from its own random
// stream (seed, block index) by whichever thread takes it, and the counts of
// the blocks are added, so the answer does not depend on the threads.
std::optional<std::uint64_t> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                         const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                         FisherProgress& progress);
