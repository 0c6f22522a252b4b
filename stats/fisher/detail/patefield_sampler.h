#pragma once

#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"
#include "stats/fisher/detail/random_stream.h"

#include <cstdint>
#include <vector>

// Random tables with the margins of `table`, each with its probability under
// independence (Patefield, Applied Statistics AS 159, 1981): cell by cell,
// row by row, a count drawn from its hypergeometric distribution given the
// cells before it: by a search outward from the mode, whose work grows with
// the standard deviation of the count, or for a count that varies more by
// the ratio of uniforms, whose work does not.
class PatefieldSampler {
public:
    // `logFactorials` reaches the grand total, and in fixed point the largest cell.
    PatefieldSampler(const FisherTable& table, const LogFactorials& logFactorials);

    // The cost (fixed-point sum of ln x!) of one random table.
    std::int64_t randomTableCost(RandomStream& random);

private:
    // The mode and its probability for recent (population, successes,
    // draws): the same few recur from table to table, and each costs a
    // division and an exp.
    struct ModeEntry {
        std::uint64_t key = ~std::uint64_t{0};
        int mode = 0;
        double probability = 0.0;
    };

    int hypergeometric(int population, int successes, int draws, RandomStream& random);
    int ratioOfUniforms(int population, int successes, int draws, RandomStream& random) const;
    const ModeEntry& modeOf(int population, int successes, int draws);

    static constexpr int kModeCacheBits = 12;

    const LogFactorials& lf_;
    std::vector<int> rowTotals_;
    std::vector<int> colTotals_;
    std::vector<int> colLeft_;
    std::vector<ModeEntry> modeCache_;
    int total_;
};
