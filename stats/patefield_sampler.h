#pragma once

#include "stats/fisher_table.h"
#include "stats/log_factorials.h"
#include "stats/random_stream.h"

#include <cstdint>
#include <vector>

// Random tables with the margins of `table`, each with its probability under
// independence (Patefield, Applied Statistics AS 159, 1981): cell by cell,
// row by row, a count drawn from its hypergeometric distribution given the
// cells before it, by a search outward from the mode. The work per cell grows
// with the standard deviation of its count, not with the count.
class PatefieldSampler {
public:
    // `logFactorials` reaches the grand total, and in fixed point the largest cell.
    PatefieldSampler(const FisherTable& table, const LogFactorials& logFactorials);

    // The cost (fixed-point sum of ln x!) of one random table.
    std::int64_t randomTableCost(RandomStream& random);

private:
    int hypergeometric(int population, int successes, int draws, RandomStream& random);
    double modeProbability(int population, int successes, int draws, int mode);

    // The probability at the mode for recent (population, successes, draws):
    // the same few recur from table to table, and each costs an exp.
    struct ModeEntry {
        std::uint64_t key = ~std::uint64_t{0};
        double probability = 0.0;
    };
    static constexpr int kModeCacheBits = 12;

    const LogFactorials& lf_;
    std::vector<int> rowTotals_;
    std::vector<int> colTotals_;
    std::vector<int> colLeft_;
    std::vector<ModeEntry> modeCache_;
    int total_;
};
