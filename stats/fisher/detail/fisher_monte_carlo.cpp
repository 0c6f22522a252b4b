#include "stats/fisher/detail/fisher_monte_carlo.h"

#include "stats/fisher/detail/patefield_sampler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Small enough for frequent progress, large enough that taking a block costs
// nothing; changing it changes every Monte Carlo result of a seed.
constexpr std::uint64_t kBlockTables = 1 << 14;
// Tables between two looks at the cancel flag: at most a few milliseconds
// even for the largest tables.
constexpr std::uint64_t kCancelInterval = 64;

class MonteCarloCounter {
public:
    MonteCarloCounter(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& lf,
                      const MonteCarloRun& run, FisherProgress& progress)
        : table_(table), criterion_(criterion), lf_(lf), run_(run), progress_(progress),
          blocks_(run.tables / kBlockTables + (run.tables % kBlockTables != 0 ? 1 : 0))
    {
    }

    std::optional<MonteCarloCount> run()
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
        if (cancelled_.load())
            return std::nullopt;
        progress_.report(1.0);
        return total_;
    }

private:
    std::uint64_t tablesOf(std::uint64_t block) const { return std::min(kBlockTables, run_.tables - block * kBlockTables); }

    void work()
    {
        PatefieldSampler sampler(table_, lf_);
        for (;;) {
            const std::uint64_t block = nextBlock_.fetch_add(1);
            if (block >= blocks_ || ended_.load(std::memory_order_relaxed))
                return;
            const std::uint64_t tables = tablesOf(block);
            RandomStream random(run_.seed, block);
            std::uint64_t counted = 0;
            for (std::uint64_t t = 0; t < tables; ++t) {
                if (t % kCancelInterval == 0 && progress_.cancelled()) {
                    cancelled_.store(true);
                    ended_.store(true);
                    return;
                }
                counted += sampler.randomTableCost(random) >= criterion_.threshold ? 1 : 0;
            }
            finishBlock(block, counted);
        }
    }

    // Adds the blocks finished in order since the last, asking after each
    // whether the run has enough; later blocks wait for the ones before.
    void finishBlock(std::uint64_t block, std::uint64_t counted)
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace_back(block, counted);
        for (auto next = waiting_.begin(); !ended_.load() && next != waiting_.end();) {
            if (next->first != inOrder_) {
                ++next;
                continue;
            }
            total_.counted += next->second;
            total_.drawn += tablesOf(inOrder_);
            ++inOrder_;
            waiting_.erase(next);
            next = waiting_.begin();
            if (inOrder_ == blocks_ || (run_.enough && run_.enough(total_.counted, total_.drawn)))
                ended_.store(true);
        }
        ++finished_;
        progress_.report(static_cast<double>(finished_) / static_cast<double>(blocks_));
    }

    const FisherTable& table_;
    const FisherCriterion& criterion_;
    const LogFactorials& lf_;
    const MonteCarloRun& run_;
    FisherProgress& progress_;
    const std::uint64_t blocks_;
    std::atomic<std::uint64_t> nextBlock_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;  // guards what follows
    // Blocks finished before one ahead of them, with their counts: no more
    // than the threads.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> waiting_;
    std::uint64_t inOrder_ = 0;   // blocks added, in order
    std::uint64_t finished_ = 0;  // blocks finished in any order
    MonteCarloCount total_;
};

} // namespace

std::optional<MonteCarloCount> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                           const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                           FisherProgress& progress)
{
    return MonteCarloCounter(table, criterion, logFactorials, run, progress).run();
}
