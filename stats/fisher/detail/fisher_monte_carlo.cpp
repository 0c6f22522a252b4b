#include "stats/fisher/detail/fisher_monte_carlo.h"

#include "stats/fisher/detail/patefield_sampler.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Small enough for frequent progress, large enough that taking a block costs
// nothing; changing it changes every Monte Carlo result of a seed.
constexpr std::uint64_t kBlockTables = 1 << 14;
// Tables between two looks at the cancel flag: at most a few milliseconds
// even for the largest tables.
constexpr std::uint64_t kCancelInterval = 64;

class MonteCarloCount {
public:
    MonteCarloCount(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& lf,
                    const MonteCarloRun& run, FisherProgress& progress)
        : table_(table), criterion_(criterion), lf_(lf), run_(run), progress_(progress),
          blocks_(run.tables / kBlockTables + (run.tables % kBlockTables != 0 ? 1 : 0))
    {
    }

    std::optional<std::uint64_t> run()
    {
        unsigned threads = run_.threads != 0 ? run_.threads : std::max(1u, std::thread::hardware_concurrency());
        threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(blocks_, 1)));
        {
            std::vector<std::jthread> others;
            for (unsigned t = 1; t < threads; ++t) {
                try {
                    others.emplace_back([this] { work(); });
                } catch (const std::system_error&) {
                    break;  // fewer threads give the same count
                }
            }
            work();
        }
        if (stopped_.load())
            return std::nullopt;
        progress_.report(1.0);
        return counted_.load();
    }

private:
    void work()
    {
        PatefieldSampler sampler(table_, lf_);
        for (;;) {
            const std::uint64_t block = nextBlock_.fetch_add(1);
            if (block >= blocks_ || stopped_.load(std::memory_order_relaxed))
                return;
            const std::uint64_t tables = std::min(kBlockTables, run_.tables - block * kBlockTables);
            RandomStream random(run_.seed, block);
            std::uint64_t counted = 0;
            for (std::uint64_t t = 0; t < tables; ++t) {
                if (t % kCancelInterval == 0 && progress_.cancelled()) {
                    stopped_.store(true);
                    return;
                }
                counted += sampler.randomTableCost(random) >= criterion_.threshold ? 1 : 0;
            }
            counted_.fetch_add(counted);
            const std::uint64_t done = done_.fetch_add(tables) + tables;
            progress_.report(static_cast<double>(done) / static_cast<double>(run_.tables));
        }
    }

    const FisherTable& table_;
    const FisherCriterion& criterion_;
    const LogFactorials& lf_;
    const MonteCarloRun& run_;
    FisherProgress& progress_;
    const std::uint64_t blocks_;
    std::atomic<std::uint64_t> nextBlock_{0};
    std::atomic<std::uint64_t> counted_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> stopped_{false};
};

} // namespace

std::optional<std::uint64_t> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                         const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                         FisherProgress& progress)
{
    return MonteCarloCount(table, criterion, logFactorials, run, progress).run();
}
