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

// A block is drawn in parts, so that two threads share even a run of one
// block; a part is long enough that taking it costs nothing.
constexpr std::uint64_t kPartsPerBlock = 8;
constexpr std::uint64_t kPartTables = kMonteCarloBlock / kPartsPerBlock;
// Tables between two looks at the cancel flag: at most a few milliseconds
// even for the largest tables.
constexpr std::uint64_t kCancelInterval = 64;

class MonteCarloCounter {
public:
    MonteCarloCounter(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& lf,
                      const MonteCarloRun& run, FisherProgress& progress)
        : table_(table), criterion_(criterion), lf_(lf), run_(run), progress_(progress),
          parts_(run.tables / kPartTables + (run.tables % kPartTables != 0 ? 1 : 0))
    {}

    std::optional<MonteCarloCount> run()
    {
        unsigned threads = run_.threads != 0 ? run_.threads : std::max(1u, std::thread::hardware_concurrency());
        threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(parts_, 1)));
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
    std::uint64_t tablesOf(std::uint64_t part) const { return std::min(kPartTables, run_.tables - part * kPartTables); }

    void work()
    {
        PatefieldSampler sampler(table_, lf_);
        for (;;) {
            const std::uint64_t part = nextPart_.fetch_add(1);
            if (part >= parts_ || ended_.load(std::memory_order_relaxed))
                return;
            const std::uint64_t tables = tablesOf(part);
            RandomStream random(run_.seed, part);
            std::uint64_t counted = 0;
            for (std::uint64_t t = 0; t < tables; ++t) {
                if (t % kCancelInterval == 0) {
                    if (progress_.cancelled()) {
                        cancelled_.store(true);
                        ended_.store(true);
                        return;
                    }
                    // Another thread found that the run has enough.
                    if (ended_.load(std::memory_order_relaxed))
                        return;
                }
                counted += sampler.randomTableCost(random) >= criterion_.threshold ? 1 : 0;
            }
            // Reported once the lock is let go: a slow callback holds up no
            // other thread's count.
            progress_.report(finishPart(part, counted));
        }
    }

    // Adds the parts finished in order since the last, asking at the end of
    // each block whether the run has enough; later parts wait for the ones
    // before. Gives the share of the run's tables drawn.
    double finishPart(std::uint64_t part, std::uint64_t counted)
    {
        const std::lock_guard lock(mutex_);
        waiting_.emplace_back(part, counted);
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
            const bool blockEnds = inOrder_ % kPartsPerBlock == 0;
            if (inOrder_ == parts_ || (blockEnds && run_.enough && run_.enough(total_.counted, total_.drawn)))
                ended_.store(true);
        }
        drawnAnyOrder_ += tablesOf(part);
        const std::uint64_t likely = run_.likelyTables ? run_.likelyTables(total_.counted, total_.drawn) : run_.tables;
        return static_cast<double>(drawnAnyOrder_) / static_cast<double>(std::max(likely, drawnAnyOrder_));
    }

    const FisherTable& table_;
    const FisherCriterion& criterion_;
    const LogFactorials& lf_;
    const MonteCarloRun& run_;
    FisherProgress& progress_;
    const std::uint64_t parts_;
    std::atomic<std::uint64_t> nextPart_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;  // guards what follows
    // Parts finished before one ahead of them, with their counts: no more
    // than the threads.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> waiting_;
    std::uint64_t inOrder_ = 0;        // parts added, in order
    std::uint64_t drawnAnyOrder_ = 0;  // tables of the parts finished in any order
    MonteCarloCount total_;
};

}  // namespace

std::optional<MonteCarloCount> countTablesAtMostAsProbable(const FisherTable& table, const FisherCriterion& criterion,
                                                           const LogFactorials& logFactorials, const MonteCarloRun& run,
                                                           FisherProgress& progress)
{
    return MonteCarloCounter(table, criterion, logFactorials, run, progress).run();
}
